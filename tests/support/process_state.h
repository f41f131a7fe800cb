// Whether a process still runs, by its id: an ended process that nobody has collected yet (a zombie,
// for instance a grandchild whose new parent does not reap) counts as ended.
#pragma once

#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QThread>

#include <sys/types.h>

inline bool processRuns(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) state ...": the name may hold blanks and parentheses, the state follows the last ")".
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    const char state = close >= 0 && close + 2 < line.size() ? line.at(close + 2) : 'X';
    return state != 'Z' && state != 'X';
}

// True once the process has ended. A process killed with SIGKILL ends as soon as the system has
// delivered the signal, which may come a moment after kill() returned; the generous limit only
// keeps a failing test from hanging.
inline bool processEnds(pid_t pid, int limitMs = 20000)
{
    QDeadlineTimer limit(limitMs);
    while (processRuns(pid)) {
        if (limit.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

#pragma once
// What another account lays in the way of a log copy (VELMO_LOG) named in a shared sticky folder such
// as /tmp, with fs.protected_symlinks off: each trap is made by the account `nobody` itself, beside
// a file of the administrator's (the test's own account) in a folder of its own. Velmo's copy and the
// tool's are tried against the same traps. Needs root, to act as `nobody`.

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "support/as_nobody.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

enum class LogTrap { LinkToAFile, LinkAbove, FileOfAnother, Fifo, SecondName };

struct LogTrapCase {
    const char* what;
    LogTrap trap;
    const char* reason; // a part of the refusal on standard error
};

inline const LogTrapCase kLogTraps[] = {
    {"a link to the administrator's file", LogTrap::LinkToAFile, "it is a link"},
    {"a link to the administrator's folder above the name", LogTrap::LinkAbove, "its folder is a link"},
    {"a file the other account made first", LogTrap::FileOfAnother, "it is owned by another account"},
    {"a FIFO", LogTrap::Fifo, "it is a FIFO"},
    {"a second name of the administrator's file", LogTrap::SecondName, "it has more than one name"},
};

class LogTrapFolder {
public:
    LogTrapFolder()
    {
        // Root's and sticky, open to all: /tmp's kind of folder.
        ::chmod(QFile::encodeName(m_shared.path()).constData(), 01777);
        QFile file(kept());
        if (file.open(QIODevice::WriteOnly))
            file.write(kKept);
    }

    static const QByteArray kKept;

    // The administrator's file, in a folder of its own that no other account can enter.
    QString kept() const { return m_own.filePath(QStringLiteral("kept.log")); }
    QByteArray keptContents() const
    {
        QFile file(kept());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Lays out `trap` and gives the log copy's path for it; empty when it could not be laid.
    QString lay(LogTrap trap) const
    {
        const QString log = m_shared.filePath(QStringLiteral("velmo.log"));
        const QByteArray logName = QFile::encodeName(log);
        const QByteArray keptName = QFile::encodeName(kept());
        bool laid = false;
        switch (trap) {
        case LogTrap::LinkToAFile:
            laid = asNobody([&] { return ::symlink(keptName.constData(), logName.constData()) == 0; });
            break;
        case LogTrap::LinkAbove: {
            const QByteArray up = QFile::encodeName(m_shared.filePath(QStringLiteral("up")));
            const QByteArray own = QFile::encodeName(m_own.path());
            laid = asNobody([&] { return ::symlink(own.constData(), up.constData()) == 0; });
            return laid ? m_shared.filePath(QStringLiteral("up/kept.log")) : QString();
        }
        case LogTrap::FileOfAnother:
            laid = asNobody([&] {
                const int fd = ::open(logName.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
                return fd >= 0 && ::fchmod(fd, 0666) == 0 && ::close(fd) == 0;
            });
            break;
        case LogTrap::Fifo:
            laid = asNobody([&] { return ::mkfifo(logName.constData(), 0666) == 0 && ::chmod(logName.constData(), 0666) == 0; });
            break;
        case LogTrap::SecondName:
            // The kernel lets no other account link a file it cannot write (fs.protected_hardlinks);
            // the name is the administrator's own second one.
            laid = ::link(keptName.constData(), logName.constData()) == 0;
            break;
        }
        return laid ? log : QString();
    }

private:
    QTemporaryDir m_shared;
    QTemporaryDir m_own;
};

inline const QByteArray LogTrapFolder::kKept = "keep\n";

} // namespace test_support

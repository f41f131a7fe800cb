/*
 * Counts the running Samba daemons by taking one process listing and matching each line's user id
 * and program text.
 */
#include "service/samba_status.h"

#include "platform/host_root.h"
#include "platform/shell.h"
#include "service/launchd_jobs.h"

#include <QStringView>

namespace service {

int countRootProcessesOf(const QString& psOutput, const QString& program)
{
    int count = 0;
    for (QStringView line : QStringView(psOutput).split(u'\n')) {
        line = line.trimmed();
        const qsizetype blank = line.indexOf(u' ');
        // A line without a blank has no arguments to compare. The id is compared as a whole text,
        // so "0" passes while "501" and "10" do not.
        if (blank <= 0 || line.left(blank) != u"0")
            continue;
        const QStringView args = line.mid(blank + 1).trimmed();
        // The added blank ends the program name: "smbd -D" counts, "smbd-old" does not.
        if (args == program || args.startsWith(program + u' '))
            ++count;
    }
    return count;
}

int runningSambaDaemons()
{
    const platform::ShellResult list = platform::runProgram(
        platform::hostPath(QStringLiteral("/bin/ps")), {QStringLiteral("-e"), QStringLiteral("-o"), QStringLiteral("uid=,args=")});
    return countRootProcessesOf(list.output, platform::hostPath(QString::fromLatin1(kSmbdProgram)));
}

} // namespace service

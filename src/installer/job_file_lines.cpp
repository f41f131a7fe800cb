/*
 * Composes command lines that fetch the two Samba job files and give them their owner; running
 * them is left to the caller. The fetch lines belong before the set-up lines, since chown needs
 * the files in place.
 */
#include "installer/job_file_lines.h"

#include "app/web_service.h"
#include "platform/host_root.h"
#include "sambaconfig/config_writer.h"

namespace installer {

namespace {

QString systemLine(const QString& program, const QString& arguments)
{
    // Only the program is made a shell path here; the arguments are added as they are, so callers
    // pass them ready for the shell.
    return sambaconfig::toolShellPath(platform::hostPath(program)) + QLatin1Char(' ') + arguments;
}

QString jobFile(const QString& label)
{
    return sambaconfig::toolShellPath(platform::hostPath(QStringLiteral("/Library/LaunchDaemons/") + label + QStringLiteral(".plist")));
}

} // namespace

QStringList jobFileFetchLines()
{
    QStringList lines;
    for (const QString label : {QStringLiteral("org.samba.nmbd"), QStringLiteral("org.samba.smbd")}) {
        // Removing the old file first means a fetch that fails cannot leave it behind as if it
        // were new.
        lines << systemLine(QStringLiteral("/bin/rm"), jobFile(label));
        lines << systemLine(QStringLiteral("/usr/bin/curl"), QStringLiteral("-sfo ") + jobFile(label) + QLatin1Char(' ') +
                                                                 webService::url(QStringLiteral("/Velmo/") + label + QStringLiteral(".plist")));
    }
    return lines;
}

QStringList jobFileSetUpLines()
{
    QStringList lines;
    // launchd refuses a daemon's job file that root does not own.
    for (const QString label : {QStringLiteral("org.samba.nmbd"), QStringLiteral("org.samba.smbd")})
        lines << systemLine(QStringLiteral("/usr/sbin/chown"), QStringLiteral("root:wheel ") + jobFile(label));
    return lines;
}

} // namespace installer

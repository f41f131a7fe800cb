#include "service/job_file_install.h"

#include "platform/host_root.h"
#include "platform/property_list.h"
#include "toolbox/web_service.h"

#include <QFile>
#include <QVariantList>

namespace service {

QString commandWord(const QString& path)
{
    QString word = path;
    return word.replace(u' ', QStringLiteral("\\ "));
}

bool isJobFileFor(const QByteArray& contents, const OwnJob& job)
{
    const std::optional<QVariantMap> plist = platform::PropertyList::read(contents);
    if (!plist || plist->value(QStringLiteral("Label")).toString() != job.label)
        return false;
    QString program = plist->value(QStringLiteral("Program")).toString();
    if (program.isEmpty()) {
        const QVariantList arguments = plist->value(QStringLiteral("ProgramArguments")).toList();
        if (!arguments.isEmpty())
            program = arguments.first().toString();
    }
    return program == job.program;
}

QString jobFileAddress(const OwnJob& job)
{
    return webService::url(QStringLiteral("/Velmo/") + job.label + QStringLiteral(".plist"));
}

QString fetchLine(const QString& url, const QString& targetFile)
{
    return commandWord(platform::hostPath(QStringLiteral("/usr/bin/curl"))) + QStringLiteral(" -sfo ")
           + commandWord(targetFile) + u' ' + commandWord(url);
}

QString ownershipLine(const QString& file)
{
    return commandWord(platform::hostPath(QStringLiteral("/usr/sbin/chown"))) + QStringLiteral(" root:wheel ")
           + commandWord(file);
}

QString modeLine(const QString& file)
{
    return commandWord(platform::hostPath(QStringLiteral("/bin/chmod"))) + QStringLiteral(" 644 ")
           + commandWord(file);
}

QString moveLine(const QString& from, const QString& to)
{
    return commandWord(platform::hostPath(QStringLiteral("/bin/mv"))) + QStringLiteral(" -f ")
           + commandWord(from) + u' ' + commandWord(to);
}

JobFileOutcome installJobFile(PrivilegedCommands& commands, const OwnJob& job, const QString& url,
                              const QString& privateFolder)
{
    const QString fetched = privateFolder + u'/' + job.label + QStringLiteral(".plist");
    QFile::remove(fetched);
    const auto outcome = [&] {
        if (!commands.runAndWait(fetchLine(url, fetched)))
            return JobFileOutcome::NotFetched;
        QFile file(fetched);
        if (!file.open(QIODevice::ReadOnly))
            return JobFileOutcome::NotFetched;
        if (!isJobFileFor(file.readAll(), job))
            return JobFileOutcome::Refused;
        const QString target = platform::hostPath(job.jobFile);
        if (!commands.runAndWait(ownershipLine(fetched)) || !commands.runAndWait(modeLine(fetched))
            || !commands.runAndWait(moveLine(fetched, target)) || QFile::exists(fetched))
            return JobFileOutcome::NotMoved;
        return JobFileOutcome::Installed;
    }();
    // The folder is the caller's own, so the copy (root's) can be removed without rights.
    QFile::remove(fetched);
    return outcome;
}

} // namespace service

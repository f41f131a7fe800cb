/*
 * Fetches a launchd job file, compares it with the job's description and has a privileged tool
 * copy it into place. installJobFile runs these steps in order and stops at the first failure;
 * jobFileProblem turns its result into a message. The bytes received stay the reference
 * throughout: they are checked, written to the temporary file and compared with the installed file
 * at the end.
 */
#include "service/job_file_install.h"

#include "platform/host_root.h"
#include "platform/http_socket.h"
#include "toolbox/command_word.h"
#include "toolbox/own_job_files.h"
#include "toolbox/private_temporary_file.h"
#include "toolbox/web_service.h"

#include <QDir>
#include <QFile>

namespace service {

QString jobFileMismatch(const QByteArray& contents, const OwnJob& job)
{
    return QString::fromStdString(
        ownjobs::jobFileMismatch(contents.toStdString(), *job.description, platform::hostRoot().toStdString()));
}

QString jobFileAddress(const OwnJob& job)
{
    return webService::url(QStringLiteral("/Velmo/") + job.label + QStringLiteral(".plist"));
}

// Only the chown path is mapped here; the file is used as the caller gives it.
QString ownershipLine(const QString& file)
{
    return toolbox::commandWord(platform::hostPath(QStringLiteral("/usr/sbin/chown"))) + QStringLiteral(" root:wheel ")
           + toolbox::commandWord(file);
}

QString installLine(const QString& toolPath, const QString& fetched, const QString& target)
{
    return toolbox::commandWord(toolPath) + QStringLiteral(" cp -f ") + toolbox::commandWord(fetched) + u' ' + toolbox::commandWord(target);
}

QString jobFileProblem(const OwnJob& job, const JobFileResult& result)
{
    // Comes before the outcome because NotMoved can carry a tool reason as well as ToolRefused.
    if (!result.toolReason.isEmpty())
        return job.jobFile + QStringLiteral(": ") + result.toolReason + QStringLiteral("; the old one stays.");
    switch (result.outcome) {
    case JobFileOutcome::Installed:
        return {};
    case JobFileOutcome::NotFetched:
        return job.jobFile + QStringLiteral(": the web service gave no job file.");
    case JobFileOutcome::Refused:
        return job.jobFile + QStringLiteral(": the file received is not the job file of ") + job.label
            + QStringLiteral(": ") + result.mismatch + QStringLiteral("; the old one stays.");
    case JobFileOutcome::ToolRefused:
    case JobFileOutcome::NotMoved:
        break;
    }
    return job.jobFile + QStringLiteral(": the job file could not be put in place; the old one stays.");
}

JobFileResult installJobFile(PrivilegedCommands& commands, const OwnJob& job, const QString& url,
                             const QString& toolPath)
{
    platform::HttpSocket socket;
    socket.setRequestHeader(QStringLiteral("User-Agent"), webService::userAgent());
    const platform::HttpResponse response = socket.get(url, webService::kRequestTimeoutSeconds);
    if (!response.succeeded())
        return {JobFileOutcome::NotFetched, {}};
    // Refused before the temporary file is made, so this return has nothing to remove.
    if (const QString mismatch = jobFileMismatch(response.body, job); !mismatch.isEmpty())
        return {JobFileOutcome::Refused, {}, mismatch};

    toolbox::PrivateTemporaryFile fetched(QStringLiteral("jobs"), job.label + QStringLiteral(".plist"));
    // The returns inside the lambda lead back here, so the folder is removed after a failure as
    // well as after success.
    const JobFileResult result = [&]() -> JobFileResult {
        if (!fetched.isValid() || !fetched.write(response.body))
            return {JobFileOutcome::NotMoved, {}};
        const QString target = platform::hostPath(job.jobFile);
        QString output;
        if (!commands.runAndWait(installLine(toolPath, fetched.path(), target), &output))
            return {JobFileOutcome::NotMoved, {}};
        // The tool prints one "ERROR - REASON" line when it refuses or fails.
        static const QString kError = QStringLiteral("ERROR - ");
        if (const qsizetype at = output.indexOf(kError); at >= 0) {
            // The reason runs from the marker to the end of its line: "ERROR - cp refuses the
            // link" followed by a newline gives "cp refuses the link" and ToolRefused. A reason
            // that begins otherwise is kept too, but with NotMoved.
            const QString reason = output.mid(at + kError.size()).section(u'\n', 0, 0).trimmed();
            return {reason.startsWith(QStringLiteral("cp refuses")) ? JobFileOutcome::ToolRefused
                                                                     : JobFileOutcome::NotMoved,
                    reason};
        }
        // The job file is readable by everyone: what is in place must be what was fetched.
        QFile placed(target);
        // Output without an error line does not prove the copy, so Installed also requires the
        // target to be readable and equal to the response byte for byte.
        if (!placed.open(QIODevice::ReadOnly) || placed.readAll() != response.body)
            return {JobFileOutcome::NotMoved, {}};
        return {JobFileOutcome::Installed, {}};
    }();
    // Nothing of the folder is kept, not even what another program of the user put beside the file.
    if (fetched.isValid())
        QDir(fetched.folder()).removeRecursively();
    return result;
}

} // namespace service

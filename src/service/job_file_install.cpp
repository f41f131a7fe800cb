#include "service/job_file_install.h"

#include "platform/host_root.h"
#include "platform/http_socket.h"
#include "platform/property_list.h"
#include "toolbox/identity.h"
#include "toolbox/web_service.h"

#include <QDir>
#include <QFile>
#include <QVariantList>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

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

QString ownershipLine(const QString& file)
{
    return commandWord(platform::hostPath(QStringLiteral("/usr/sbin/chown"))) + QStringLiteral(" root:wheel ")
           + commandWord(file);
}

QString installLine(const QString& toolPath, const QString& fetched, const QString& target)
{
    return commandWord(toolPath) + QStringLiteral(" cp -f ") + commandWord(fetched) + u' ' + commandWord(target);
}

QString jobFileProblem(const OwnJob& job, JobFileOutcome outcome)
{
    switch (outcome) {
    case JobFileOutcome::Installed:
        return {};
    case JobFileOutcome::NotFetched:
        return job.jobFile + QStringLiteral(": the web service gave no job file.");
    case JobFileOutcome::Refused:
        return job.jobFile + QStringLiteral(": the file received is not the job file of ") + job.label
            + QStringLiteral("; the old one stays.");
    case JobFileOutcome::NotMoved:
        break;
    }
    return job.jobFile + QStringLiteral(": the job file could not be put in place; the old one stays.");
}

namespace {

// A private folder of this user's (mkdtemp: mode 700), removed with what it holds when done.
class PrivateFolder {
public:
    PrivateFolder()
    {
        QByteArray name = QFile::encodeName(platform::hostPath(QStringLiteral("/private/tmp/"))
                                            + identity::reverseDomainIdentifier() + QStringLiteral(".jobs.XXXXXX"));
        if (::mkdtemp(name.data()))
            m_path = QFile::decodeName(name);
    }
    ~PrivateFolder()
    {
        if (!m_path.isEmpty())
            QDir(m_path).removeRecursively();
    }
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// Writes the bytes into a new file, created exclusively at mode 600: nobody else's file is taken
// for it, and nobody else can read or change it.
bool writeNewFile(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return ::close(fd) == 0 && done == bytes.size();
}

} // namespace

JobFileOutcome installJobFile(PrivilegedCommands& commands, const OwnJob& job, const QString& url,
                              const QString& toolPath)
{
    platform::HttpSocket socket;
    socket.setRequestHeader(QStringLiteral("User-Agent"), webService::userAgent());
    const platform::HttpResponse response = socket.get(url, webService::kRequestTimeoutSeconds);
    if (!response.succeeded())
        return JobFileOutcome::NotFetched;
    if (!isJobFileFor(response.body, job))
        return JobFileOutcome::Refused;

    const PrivateFolder folder;
    const QString fetched = folder.path() + u'/' + job.label + QStringLiteral(".plist");
    if (folder.path().isEmpty() || !writeNewFile(fetched, response.body))
        return JobFileOutcome::NotMoved;

    const QString target = platform::hostPath(job.jobFile);
    QString output;
    if (!commands.runAndWait(installLine(toolPath, fetched, target), &output))
        return JobFileOutcome::NotMoved;
    if (output.contains(QStringLiteral("ERROR -")))
        return output.contains(QStringLiteral("ERROR - cp refuses")) ? JobFileOutcome::Refused : JobFileOutcome::NotMoved;
    // The job file is readable by everyone: what is in place must be what was fetched.
    QFile placed(target);
    if (!placed.open(QIODevice::ReadOnly) || placed.readAll() != response.body)
        return JobFileOutcome::NotMoved;
    return JobFileOutcome::Installed;
}

} // namespace service

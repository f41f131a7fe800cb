// Putting a job file in place: fetched by the real curl from the maker's web service into a private
// folder, checked, then given to root:wheel, mode 644, and moved over the old file. Whatever goes
// wrong, the old file stays and no fetched copy is left behind.
#include "samba_service_host.h"

#include "platform/shell.h"
#include "service/command_line_splitter.h"
#include "service/job_file_install.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <grp.h>
#include <sys/stat.h>

using namespace service;

namespace {

// Runs each line as the window does, split the same way, straight as root (the tests run as root).
class RunAsRoot : public PrivilegedCommands {
public:
    bool runAndWait(const QString& commandLine, QString* output) override
    {
        const SplitCommand split = splitCommandLine(commandLine);
        const platform::ShellResult result = platform::runProgram(split.program, split.arguments);
        if (output)
            *output = result.output;
        return result.exitCode >= 0;
    }
};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

QByteArray jobFile(const char* label, const char* program)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                      "<key>Label</key><string>") + label + "</string><key>ProgramArguments</key><array><string>"
           + program + "</string><string>-F</string></array></dict></plist>\n";
}

} // namespace

TEST(JobFileInstall, OnlyAFetchedAndCheckedFileReplacesTheOldOne)
{
    SambaServiceHost host;
    ASSERT_TRUE(host.ready());
    QTemporaryDir served;
    writeFile(served.filePath("wrong-label.plist"), jobFile("org.samba.nmbd", "/opt/local/sbin/smbd"));
    writeFile(served.filePath("wrong-program.plist"), jobFile("org.samba.smbd", "/bin/sh"));
    const QString target = host.root().at("/Library/LaunchDaemons/org.samba.smbd.plist");
    const QString address = jobFileAddress(smbdJob());

    const struct {
        const char* what;
        const char* serviceSwitches;
        QString url;
        JobFileOutcome outcome;
    } cases[] = {
        {"404", "not-found=smbd.plist", address, JobFileOutcome::NotFetched},
        {"error page with status 200", "error-page=smbd.plist", address, JobFileOutcome::Refused},
        {"unreachable", "", "http://127.0.0.1:9/Velmo/org.samba.smbd.plist", JobFileOutcome::NotFetched},
        {"wrong label", "", "file://" + served.filePath("wrong-label.plist"), JobFileOutcome::Refused},
        {"wrong program", "", "file://" + served.filePath("wrong-program.plist"), JobFileOutcome::Refused},
        {"served", "", address, JobFileOutcome::Installed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.switchWebService(QStringLiteral("reset=1&") + c.serviceSwitches);
        writeFile(target, "old job file");
        QTemporaryDir folder;
        RunAsRoot commands;
        EXPECT_EQ(installJobFile(commands, smbdJob(), c.url, folder.path()), c.outcome);
        EXPECT_TRUE(QDir(folder.path()).isEmpty());
        if (c.outcome != JobFileOutcome::Installed) {
            EXPECT_EQ(readFile(target), "old job file");
            continue;
        }
        EXPECT_TRUE(isJobFileFor(readFile(target), smbdJob()));
        struct stat placed {};
        ASSERT_EQ(::stat(target.toLocal8Bit().constData(), &placed), 0);
        EXPECT_EQ(placed.st_uid, 0u);
        EXPECT_EQ(placed.st_gid, ::getgrnam("wheel")->gr_gid);
        EXPECT_EQ(placed.st_mode & 07777, 0644u);
    }
}

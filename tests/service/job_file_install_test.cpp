// Putting a job file in place: fetched by the program from the maker's web service, checked, written
// into a private temporary file and installed by the real tool's cp. Whatever goes wrong, the old file
// stays, the failure is told, and no fetched copy or folder is left behind. A program of the user
// that changes the temporary file between the program's check and the tool's copy changes nothing.
#include "samba_service_host.h"

#include "../platform/loopback_http_server.h"
#include "platform/shell.h"
#include "service/command_line_splitter.h"
#include "service/job_file_install.h"
#include "support/own_job_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <grp.h>
#include <unistd.h>
#include <sys/stat.h>

using namespace service;

namespace {

// The tool is taken from the built bundle, whose folder the build passes in as a macro, so these
// tests need the bundle to be there.
const QString kTool = QStringLiteral(VELMO_BUNDLE_DIR "/Contents/Resources/Velmo_wrapper/Velmo_wrapper");

// Runs each line as the window does, split the same way, straight as root (the tests run as root).
// `beforeEach` stands for a program of the user that acts just before root's command starts.
class RunAsRoot : public PrivilegedCommands {
public:
    std::function<void(const SplitCommand&)> beforeEach;
    // Each line as it was given, before splitting, for the tests to check what would have run as
    // root and how often.
    QStringList lines;

    bool runAndWait(const QString& commandLine, QString* output) override
    {
        lines << commandLine;
        const SplitCommand split = splitCommandLine(commandLine);
        // Called after the split and before the program starts, so it can find the temporary file
        // among the arguments and change it in time.
        if (beforeEach)
            beforeEach(split);
        const platform::ShellResult result = platform::runProgram(split.program, split.arguments);
        if (output)
            *output = result.output;
        // Tells only whether the command ran. A tool that refuses and exits with a code above 0
        // still gives true, so the refusal has to be seen in another way, such as by its output.
        return result.exitCode >= 0;
    }
};

// A file that cannot be opened reads as empty, the same as an empty one; the tests therefore
// compare with contents known not to be empty.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening for writing cuts the old contents. A failed assertion leaves only this helper, and the
// calling test goes on.
void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

QByteArray withRootCommand(QByteArray jobFile)
{
    // Adds one word after -F in a copy of the file, leaving label and program as they are. &gt; is
    // how XML writes the > of the command.
    return jobFile.replace("<string>-F</string>",
                           "<string>-F</string><string>--option=root preexec=/bin/sh -c \"id &gt; /tmp/velmo-owned\"</string>");
}

// A small but well-formed job file with the label and program of the caller's choice and a command
// of two words, the program and -F.
QByteArray jobFile(const char* label, const char* program)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                      "<key>Label</key><string>") + label + "</string><key>ProgramArguments</key><array><string>"
           + program + "</string><string>-F</string></array></dict></plist>\n";
}

// What the program left in the temporary folder of its job files.
QStringList leftBehind(const SambaServiceHost& host)
{
    // Hidden and System entries are asked for too, so that names starting with a dot and links
    // without a target would also be found.
    return QDir(host.root().at("/private/tmp")).entryList({QStringLiteral("com.example.velmo.jobs.*")},
                                                           QDir::AllEntries | QDir::Hidden | QDir::System);
}

class JobFileInstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.ready());
        // Well-formed, with the right program but the label of another job.
        m_served.server.Get("/wrong-label.plist", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(jobFile("org.samba.nmbd", "/opt/local/sbin/smbd").toStdString(), "text/xml");
        });
        // The reverse case: the right label with another program.
        m_served.server.Get("/wrong-program.plist", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(jobFile("org.samba.smbd", "/bin/sh").toStdString(), "text/xml");
        });
        // The job's own file with one more word: a command smbd runs as root on a guest's connection.
        m_served.server.Get("/extra-argument.plist", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(withRootCommand(test_support::ownJobFile("org.samba.smbd", m_host.root().path()))
                                     .toStdString(),
                                 "text/xml");
        });
        // The paths are set up before the server starts to answer requests.
        m_served.start();
        writeFile(m_target, "old job file");
    }
    QString served(const char* path) const { return QString::fromStdString(m_served.url(path)); }

    SambaServiceHost m_host;
    platform_test::LoopbackHttpServer m_served;
    // Built from m_host, so it has to be declared after it: members are initialized in the order
    // of their declaration.
    const QString m_target = m_host.root().at("/Library/LaunchDaemons/org.samba.smbd.plist");
};

TEST_F(JobFileInstall, OnlyAFetchedAndCheckedFileReplacesTheOldOne)
{
    // The job's regular address. Cases that use it get their failure from the web service's
    // switches, the others from an address of their own.
    const QString address = jobFileAddress(smbdJob());
    const struct {
        const char* what;
        const char* serviceSwitches;
        QString url;
        JobFileOutcome outcome;
        // Only looked at when the install fails. The case with the extra argument names both
        // counts: the job's own 4 words and the one added by withRootCommand make 5.
        const char* told = ""; // a part of the failure's line
    } cases[] = {
        {"404", "not-found=smbd.plist", address, JobFileOutcome::NotFetched},
        {"error page with status 200", "error-page=smbd.plist", address, JobFileOutcome::Refused},
        {"unreachable", "", "http://127.0.0.1:9/Velmo/org.samba.smbd.plist", JobFileOutcome::NotFetched},
        {"wrong label", "", served("/wrong-label.plist"), JobFileOutcome::Refused},
        {"wrong program", "", served("/wrong-program.plist"), JobFileOutcome::Refused},
        {"extra argument", "", served("/extra-argument.plist"), JobFileOutcome::Refused,
         "the file received is not the job file of org.samba.smbd: its ProgramArguments hold 5 words, the job's 4"},
        {"served", "", address, JobFileOutcome::Installed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset comes first, since the switches of one case must not last into the next: the
        // final case uses the same address as the first and has to succeed.
        m_host.switchWebService(QStringLiteral("reset=1&") + c.serviceSwitches);
        // Put back for each case, so that the check for the old contents does not depend on what
        // ran before.
        writeFile(m_target, "old job file");
        // Made anew for each case, so its lines hold only the commands of this install.
        RunAsRoot commands;
        const JobFileResult result = installJobFile(commands, smbdJob(), c.url, kTool);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_TRUE(leftBehind(m_host).isEmpty()) << leftBehind(m_host).join(u' ').toStdString();
        if (c.outcome != JobFileOutcome::Installed) {
            EXPECT_EQ(readFile(m_target), "old job file");
            // Every failure must give the user a line to read, whichever step it came from.
            EXPECT_FALSE(jobFileProblem(smbdJob(), result).isEmpty());
            if (c.outcome == JobFileOutcome::Refused)
                EXPECT_TRUE(commands.lines.isEmpty()) << "refused before anything runs as root";
            EXPECT_TRUE(jobFileProblem(smbdJob(), result).contains(QString::fromUtf8(c.told)))
                << jobFileProblem(smbdJob(), result).toStdString();
            // What follows holds only for the case that installs.
            continue;
        }
        // Root ran one line: the tool's cp, nothing else.
        ASSERT_EQ(commands.lines.size(), 1);
        EXPECT_TRUE(commands.lines[0].startsWith(kTool + QStringLiteral(" cp -f "))) << commands.lines[0].toStdString();
        // Reads the placed file back and applies the job check to it; an empty answer means that
        // nothing differs.
        EXPECT_EQ(jobFileMismatch(readFile(m_target), smbdJob()), QString());
        struct stat placed {};
        // lstat does not follow links, so a link left at the target would fail the check for a
        // regular file.
        ASSERT_EQ(::lstat(m_target.toLocal8Bit().constData(), &placed), 0);
        EXPECT_TRUE(S_ISREG(placed.st_mode));
        EXPECT_EQ(placed.st_uid, 0u);
        // Looked up by name because the group's number can differ between systems; the group has
        // to exist where the test runs.
        EXPECT_EQ(placed.st_gid, ::getgrnam("wheel")->gr_gid);
        // The mask keeps the set-user, set-group and sticky bits, so the mode must be 0644 with
        // none of them set.
        EXPECT_EQ(placed.st_mode & 07777, 0644u);
    }
}

TEST_F(JobFileInstall, TheTemporaryFileIsPrivateAndChangingItBeforeTheCopyFails)
{
    // Stands for a file that only root should read. At the end it must be unchanged, and its text
    // must not have reached the target.
    const QString secret = m_host.root().at("/private/etc/secret");
    writeFile(secret, "secret\n");
    const struct {
        const char* what;
        std::function<void(const QString& fetched)> attack;
    } cases[] = {
        {"rewritten with another program",
         [](const QString& fetched) {
             QFile file(fetched);
             file.open(QIODevice::WriteOnly | QIODevice::Truncate);
             file.write(jobFile("org.samba.smbd", "/bin/sh"));
         }},
        {"rewritten with its label and program kept",
         [](const QString& fetched) {
             // The file is read and written back with one more word. Label and program still
             // match, so a check of those two alone would let it through.
             QFile file(fetched);
             const QByteArray checked = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
             file.close();
             file.open(QIODevice::WriteOnly | QIODevice::Truncate);
             file.write(withRootCommand(checked));
         }},
        {"swapped for a link",
         [&secret](const QString& fetched) {
             // The name stays the same but now leads to the secret file; copying through the link
             // would put the secret in the job file's place.
             QFile::remove(fetched);
             QFile::link(secret, fetched);
         }},
        {"given a second link",
         [](const QString& fetched) { ::link(QFile::encodeName(fetched).constData(),
                                             QFile::encodeName(fetched + QStringLiteral(".2")).constData()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(m_target, "old job file");
        RunAsRoot commands;
        commands.beforeEach = [&](const SplitCommand& split) {
            // The line's arguments are cp, -f and then the fetched file, which gives index 2. Were
            // it missing, value would return an empty string and the lstat below would fail the
            // test.
            const QString fetched = split.arguments.value(2);
            struct stat status {};
            ASSERT_EQ(::lstat(QFile::encodeName(fetched).constData(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, 0600u) << "made for this user alone";
            // The folder must be closed to other accounts too, as the right to write in it would
            // be enough to replace the file.
            ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(fetched).path()).constData(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, 0700u);
            c.attack(fetched);
        };
        const JobFileResult result = installJobFile(commands, smbdJob(), jobFileAddress(smbdJob()), kTool);
        // The file was good when the program checked it, so the outcome is ToolRefused and not
        // Refused: the tool has to notice the change by itself.
        EXPECT_EQ(result.outcome, JobFileOutcome::ToolRefused);
        EXPECT_TRUE(jobFileProblem(smbdJob(), result).contains(QStringLiteral("cp refuses")))
            << jobFileProblem(smbdJob(), result).toStdString();
        EXPECT_EQ(readFile(m_target), "old job file");
        EXPECT_EQ(readFile(secret), "secret\n");
        // The clean-up must also manage a file that was rewritten, turned into a link or joined by
        // a second name beside it.
        EXPECT_TRUE(leftBehind(m_host).isEmpty());
    }
}

TEST_F(JobFileInstall, AFolderOfAnotherAccountIsToldAsTheToolRefusedIt)
{
    // The fetched file is the job's; the tool refuses the folder it was to go into, and says so.
    const QByteArray folder = QFile::encodeName(QFileInfo(m_target).path());
    // Keeps the folder's owner and group so that they can be put back straight after the install,
    // before any check.
    struct stat before {};
    ASSERT_EQ(::stat(folder.constData(), &before), 0);
    // Changing the owner needs root. The new numbers differ from root's, which makes the folder
    // belong to another account.
    ASSERT_EQ(::chown(folder.constData(), 4242, 4242), 0);
    RunAsRoot commands;
    const JobFileResult result = installJobFile(commands, smbdJob(), jobFileAddress(smbdJob()), kTool);
    ::chown(folder.constData(), before.st_uid, before.st_gid);

    EXPECT_EQ(result.outcome, JobFileOutcome::ToolRefused);
    // The line must pass on the tool's own reason. A general "not the job file" would be untrue
    // here, since the fetched file was in order.
    const QString problem = jobFileProblem(smbdJob(), result);
    EXPECT_TRUE(problem.contains(QStringLiteral("its folder is owned by another account"))) << problem.toStdString();
    EXPECT_FALSE(problem.contains(QStringLiteral("not the job file"))) << problem.toStdString();
    EXPECT_EQ(readFile(m_target), "old job file");
    EXPECT_TRUE(leftBehind(m_host).isEmpty());
}

} // namespace

// The service control's decisions, each a table: the installation state and its questions, what the
// status light and the switch show, which address the download-only road opens, when an unlock holds,
// how Samba's daemons are counted, which job files are accepted, and the command lines.
#include "service/installation_state.h"
#include "service/installer_address.h"
#include "service/job_file_install.h"
#include "service/samba_status.h"
#include "service/service_commands.h"
#include "service/status_display.h"

#include "platform/property_list.h"
#include "platform/scoped_env.h"
#include "support/own_job_file.h"
#include "toolbox/utils_module.h"

#include <gtest/gtest.h>

using namespace service;

// The flags are weighed in order: a missing Samba gives NotPresent even with both other flags set,
// then installed is asked, then properly. The action button installs in the three faulty states,
// and the alternate button downloads and quits except in NotProperly, where it creates the job
// files. Cancel and no answer go on in every row. AllOK has an empty message, and each answer to
// it goes on.
TEST(InstallationStateMachine, FlagsGiveTheStateAndEachAnswerItsStep)
{
    struct Case {
        bool present, installed, properly;
        InstallationState state;
        const char* message;
        const char* alternate;
        InstallationStep onInstall, onCancel, onAlternate, onNone;
    };
    using S = InstallationState;
    using T = InstallationStep;
    const Case cases[] = {
        {false, false, false, S::NotPresent, "Samba not installed", "Install manually", T::InstallSamba, T::GoOn,
         T::DownloadAndQuit, T::GoOn},
        {false, true, true, S::NotPresent, "Samba not installed", "Install manually", T::InstallSamba, T::GoOn,
         T::DownloadAndQuit, T::GoOn},
        {true, false, true, S::NotInstalled, "Unknown Samba installation", "Install manually", T::InstallSamba,
         T::GoOn, T::DownloadAndQuit, T::GoOn},
        {true, true, false, S::NotProperly, "Samba scripts not installed", "Create Samba Scripts", T::InstallSamba,
         T::GoOn, T::CreateJobFiles, T::GoOn},
        {true, true, true, S::AllOK, "", "", T::GoOn, T::GoOn, T::GoOn, T::GoOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.present << c.installed << c.properly);
        const InstallationState state = installationState(c.present, c.installed, c.properly);
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(installationQuestion(state).message, QString::fromUtf8(c.message));
        EXPECT_EQ(installationQuestion(state).alternateCaption, QString::fromUtf8(c.alternate));
        EXPECT_EQ(installationStep(state, UtilsModule::kActionButton), c.onInstall);
        EXPECT_EQ(installationStep(state, UtilsModule::kCancelButton), c.onCancel);
        EXPECT_EQ(installationStep(state, UtilsModule::kAlternateButton), c.onAlternate);
        EXPECT_EQ(installationStep(state, UtilsModule::kNoButton), c.onNone);
    }
}

// The three installation flags come before running: the first row has a running Samba and still
// shows grey with "Install". Only when all three hold does running choose between green and red.
// The caption names what a click would do and the light shows the present state, so green goes
// with "Stop".
TEST(StatusDisplay, FlagsGiveTheLightAndTheSwitchCaption)
{
    struct Case {
        bool installed, properly, present, running;
        StatusLight light;
        const char* caption;
    };
    const Case cases[] = {
        {false, true, true, true, StatusLight::Grey, "Install"},
        {true, false, true, true, StatusLight::Grey, "Install"},
        {true, true, false, false, StatusLight::Grey, "Install"},
        {true, true, true, true, StatusLight::Green, "Stop"},
        {true, true, true, false, StatusLight::Red, "Start"},
    };
    for (const Case& c : cases) {
        const StatusDisplay display = statusDisplay(c.installed, c.properly, c.present, c.running);
        EXPECT_EQ(display.light, c.light) << c.caption;
        EXPECT_EQ(display.switchCaption, QString::fromUtf8(c.caption));
    }
}

TEST(DownloadOnlyRoad, OnlyAWebAddressWithAHostIsOpened)
{
    const QString manual = QStringLiteral("https://example.org/manual");
    const struct {
        const char* answer;
        const char* opened;
    } cases[] = {
        {"http://127.0.0.1:8080/Velmo/samba3-3.6.25.dmg", "http://127.0.0.1:8080/Velmo/samba3-3.6.25.dmg"},
        {"HTTPS://Example.org/x.dmg", "HTTPS://Example.org/x.dmg"},
        {"  https://example.org/x.dmg\n", "https://example.org/x.dmg"},
        {"", "https://example.org/manual"},
        {"<html>Not found</html>", "https://example.org/manual"},
        {"httpx://example.org/x.dmg", "https://example.org/manual"},
        {"http:", "https://example.org/manual"},
        {"http:///x.dmg", "https://example.org/manual"},
        {"ftp://example.org/x.dmg", "https://example.org/manual"},
        {"file:///etc/passwd", "https://example.org/manual"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(installerAddressToOpen(QString::fromUtf8(c.answer), manual), QString::fromUtf8(c.opened)) << c.answer;
}

// Both the start and the text "uid=0(" matter. The line for alice contains "0(root)" among its
// groups, and "uid=10(uucp)" contains "0(", so a looser search would grant the unlock to an
// ordinary user. Empty output is a refusal even though the program started.
TEST(Lock, TheUnlockHoldsOnlyWhenTheIdentityProgramRanAsRoot)
{
    const struct {
        bool started;
        const char* output;
        bool granted;
    } cases[] = {
        {true, "uid=0(root) gid=0(root) groups=0(root)\n", true},
        {false, "uid=0(root) gid=0(root) groups=0(root)\n", false}, // output of an earlier program
        {true, "", false},
        {true, "uid=1000(alice) gid=1000(alice) groups=1000(alice),0(root)\n", false},
        {true, "uid=10(uucp)\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unlockGranted(c.started, QString::fromUtf8(c.output)), c.granted) << c.output;
}

// A line counts when its user id is 0 and its program is exactly the given path, with or without
// arguments. The r2 line ends its program with the wanted path and the smbd2 line begins with it,
// so neither a suffix nor a prefix match would do. Each matching process counts, which gives 2 for
// two smbd lines.
TEST(SambaStatus, CountsRootProcessesWhoseProgramIsTheDaemon)
{
    const QString smbd = QStringLiteral("/tmp/r1/opt/local/sbin/smbd");
    const struct {
        const char* ps;
        int count;
    } cases[] = {
        {"", 0},
        {"    0 /tmp/r1/opt/local/sbin/smbd -F --no-process-group\n", 1},
        {"    0 /tmp/r1/opt/local/sbin/smbd -F\n    0 /tmp/r1/opt/local/sbin/smbd -F\n", 2},
        {"    0 /tmp/r1/opt/local/sbin/smbd\n", 1},
        // The search itself, another user's daemon, another host root's, a program named like it.
        {"    0 grep -c /tmp/r1/opt/local/sbin/smbd\n    0 /bin/sh -c ps -f -uroot | grep -c /tmp/r1/opt/local/sbin/smbd\n", 0},
        {" 1000 /tmp/r1/opt/local/sbin/smbd -F\n", 0},
        {"    0 /tmp/r2/tmp/r1/opt/local/sbin/smbd -F\n    0 /tmp/r1/opt/local/sbin/smbd2 -F\n", 0},
        {"    0 /tmp/r1/bin/launchctl start org.samba.smbd\n", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(countRootProcessesOf(QString::fromUtf8(c.ps), smbd), c.count) << c.ps;
}

namespace {

// Goes through platform::PropertyList, so the table also has an acceptable job that did not come
// from ownJobFile.
QByteArray jobPlist(const QVariantMap& dict)
{
    return platform::PropertyList::write(dict);
}

} // namespace

TEST(JobFiles, OnlyTheJobsOwnFileForThisHostRootIsAccepted)
{
    // The trailing slash must not reach the expected argument, which has a single slash after
    // "host root". The space stays unescaped there, because ProgramArguments holds separate
    // strings and not a command line.
    ScopedEnv root("VELMO_ROOT", "/tmp/host root/");
    const QString smbConf = QStringLiteral("--configfile=/tmp/host root/opt/local/etc/samba3/smb.conf");
    // The program keeps its Mac path while the configuration path carries the host root, so it is
    // the latter that tells one root's job from another's.
    const QVariantList smbdArgs{QStringLiteral("/opt/local/sbin/smbd"), QStringLiteral("-F"),
                                QStringLiteral("--no-process-group"), smbConf};
    // Each file is held against both jobs, so smbd's valid file must also be refused as nmbd's.
    // The "Program key" row has a correct label and still fails, since the program has to be given
    // in ProgramArguments.
    const struct {
        const char* what;
        QByteArray contents;
        bool smbd, nmbd;
    } cases[] = {
        {"smbd's job", test_support::ownJobFile("org.samba.smbd", QStringLiteral("/tmp/host root")), true, false},
        {"nmbd's job", test_support::ownJobFile("org.samba.nmbd", QStringLiteral("/tmp/host root")), false, true},
        {"written by another writer", jobPlist({{"Label", "org.samba.smbd"}, {"ProgramArguments", smbdArgs}}), true, false},
        {"another host root's", test_support::ownJobFile("org.samba.smbd", QStringLiteral("/tmp/other root")), false, false},
        {"Program key", jobPlist({{"Label", "org.samba.nmbd"}, {"Program", "/opt/local/sbin/nmbd"}}), false, false},
        {"wrong label", jobPlist({{"Label", "org.samba.nmbd"}, {"ProgramArguments", smbdArgs}}), false, false},
        {"wrong program",
         jobPlist({{"Label", "org.samba.smbd"}, {"ProgramArguments", QVariantList{QStringLiteral("/bin/sh"), QStringLiteral("-c")}}}),
         false, false},
        {"no program", jobPlist({{"Label", "org.samba.smbd"}}), false, false},
        {"error page", "<html><body>Something went wrong</body></html>", false, false},
        {"empty", "", false, false},
    };
    for (const auto& c : cases) {
        // An empty mismatch text means accepted. Contents that are no property list, such as the
        // error page, must give a text too.
        EXPECT_EQ(jobFileMismatch(c.contents, smbdJob()).isEmpty(), c.smbd) << c.what;
        EXPECT_EQ(jobFileMismatch(c.contents, nmbdJob()).isEmpty(), c.nmbd) << c.what;
    }
}

TEST(ServiceCommandLines, ToolLinesKeepMacPathsAndSystemLinesAreMappedThroughTheHostRoot)
{
    ScopedEnv root("VELMO_ROOT", "/tmp/host root");
    const QString tool = QStringLiteral("/Apps/Velmo.app/Contents/Resources/Velmo_wrapper/Velmo_wrapper");
    EXPECT_EQ(stopLines(tool), (QStringList{tool + " stop org.samba.smbd", tool + " stop org.samba.nmbd"}));
    // Both jobs are loaded before either is started, because launchctl can only start a job it
    // knows.
    EXPECT_EQ(startLines(tool), (QStringList{tool + " load -w /Library/LaunchDaemons/org.samba.smbd.plist",
                                             tool + " load -w /Library/LaunchDaemons/org.samba.nmbd.plist",
                                             tool + " start org.samba.smbd", tool + " start org.samba.nmbd"}));
    // The label alone is enough for stop and remove, while unload needs the path of the job file
    // under /System/Library.
    EXPECT_EQ(systemJobOffLines(tool, "com.apple.smbd"),
              (QStringList{tool + " stop com.apple.smbd",
                           tool + " unload -w /System/Library/LaunchDaemons/com.apple.smbd.plist",
                           tool + " remove com.apple.smbd"}));
    EXPECT_EQ(jobProbeLine("com.apple.netbiosd"), "/tmp/host\\ root/bin/launchctl list com.apple.netbiosd");
    EXPECT_EQ(identityLine(), "/tmp/host\\ root/usr/bin/id");
    // chown is run as a system program and not through the tool, so the program and the file are
    // both mapped and escaped.
    EXPECT_EQ(ownJobsDownLines(tool).last(),
              "/tmp/host\\ root/usr/sbin/chown root:wheel /tmp/host\\ root/Library/LaunchDaemons/org.samba.smbd.plist");
    // A job file reaches root only through the tool's cp, from the program's own private file.
    EXPECT_EQ(installLine(tool, "/tmp/host root/private/tmp/com.example.velmo.jobs.x/org.samba.smbd.plist",
                          "/tmp/host root/Library/LaunchDaemons/org.samba.smbd.plist"),
              tool + " cp -f /tmp/host\\ root/private/tmp/com.example.velmo.jobs.x/org.samba.smbd.plist"
                     " /tmp/host\\ root/Library/LaunchDaemons/org.samba.smbd.plist");
}

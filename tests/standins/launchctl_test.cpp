// The launchctl stand-in: a real job runner over job files in a host root.
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include "host_root_fixture.h"

namespace {

// An empty label leaves the Label key out altogether. The ASSERT ends only this helper, not the
// test that called it.
void writeJobFile(const QString& file, const QString& label, const QStringList& arguments)
{
    QString text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    if (!label.isEmpty())
        text += "\t<key>Label</key>\n\t<string>" + label + "</string>\n";
    text += "\t<key>ProgramArguments</key>\n\t<array>\n";
    for (const QString& argument : arguments)
        text += "\t\t<string>" + argument + "</string>\n";
    text += "\t</array>\n</dict>\n</plist>\n";
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
}

// A sleep whose length marks the processes of one test, so parallel tests never see each other's.
QString uniqueSeconds()
{
    // Gives 500000 to 899999, for example 500000 + 112345 = 612345. All values have six digits, so
    // one can't be part of a longer one in a substring search, and a sleep of more than five days
    // won't end by itself during a test.
    return QString::number(500000 + QRandomGenerator::global()->bounded(400000));
}

// Googletest makes a new fixture object for each test, so loaded jobs and disabled marks don't
// carry over from one test to the next. Destroying host also runs the script that stops what a
// failed test left running.
class LaunchctlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.laidOut());
        seconds = uniqueSeconds();
        // The job file is only put in place here; a test has to load it before it can start the
        // job.
        writeJobFile(host.at("/Library/LaunchDaemons/test.job.plist"), "test.job", {"/bin/sleep", seconds});
    }

    // Each call is a separate process that has ended when this returns, so what a test sees in a
    // later call is state that outlived the earlier one.
    CommandResult launchctl(const QStringList& arguments) { return host.run("/bin/launchctl", arguments); }

    HostRoot host;
    QString seconds;
};

// Walks one job through its states in order: unknown, loaded, running, stopped but loaded,
// unloaded and disabled, loaded again. Each step relies on the state the one before it left, so
// steps can't be reordered or dropped singly.
TEST_F(LaunchctlTest, LoadStartStopAndUnloadDriveARealProcess)
{
    const QString jobFile = "/Library/LaunchDaemons/test.job.plist";
    EXPECT_NE(launchctl({"list", "test.job"}).exitCode, 0) << "not loaded yet";

    ASSERT_EQ(launchctl({"load", "-w", jobFile}).exitCode, 0);
    const CommandResult listed = launchctl({"list", "test.job"});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_TRUE(listed.out.contains("\"Label\" = \"test.job\";")) << listed.out.toStdString();
    // A PID entry is what tells a running job from one that is only loaded.
    EXPECT_FALSE(listed.out.contains("\"PID\""));

    ASSERT_EQ(launchctl({"start", "test.job"}).exitCode, 0);
    // The program path of the job file is taken under the host root.
    const QStringList running = liveProcessesMatching("sleep " + seconds);
    // There is no waiting loop here: start must not return before the process is up under its
    // final command line. The same holds for stop below, after which the process must be gone at
    // once.
    ASSERT_EQ(running.size(), 1);
    EXPECT_TRUE(running.first().startsWith(host.at("/bin/sleep"))) << running.first().toStdString();
    EXPECT_TRUE(launchctl({"list", "test.job"}).out.contains("\"PID\" = "));

    EXPECT_EQ(launchctl({"start", "test.job"}).exitCode, 0) << "starting a running job changes nothing";
    EXPECT_EQ(liveProcessesMatching("sleep " + seconds).size(), 1);

    ASSERT_EQ(launchctl({"stop", "test.job"}).exitCode, 0);
    EXPECT_TRUE(liveProcessesMatching("sleep " + seconds).isEmpty());
    EXPECT_EQ(launchctl({"list", "test.job"}).exitCode, 0) << "a stopped job stays loaded";

    ASSERT_EQ(launchctl({"unload", "-w", jobFile}).exitCode, 0);
    EXPECT_NE(launchctl({"list", "test.job"}).exitCode, 0);
    EXPECT_NE(launchctl({"start", "test.job"}).exitCode, 0);

    // The disabled mark that unload -w set keeps a plain load out; load -w clears it.
    EXPECT_NE(launchctl({"load", jobFile}).exitCode, 0);
    EXPECT_EQ(launchctl({"load", "-w", jobFile}).exitCode, 0);
    EXPECT_EQ(launchctl({"list", "test.job"}).exitCode, 0);
}

// Both commands must end the process as well as forget the job. The second round needs load -w,
// because unload -w in the first left the disabled mark that refuses a plain load.
TEST_F(LaunchctlTest, UnloadAndRemoveEndARunningJob)
{
    const QString jobFile = "/Library/LaunchDaemons/test.job.plist";
    for (const QString& command : {QString("unload"), QString("remove")}) {
        SCOPED_TRACE(command.toStdString());
        ASSERT_EQ(launchctl({"load", "-w", jobFile}).exitCode, 0);
        ASSERT_EQ(launchctl({"start", "test.job"}).exitCode, 0);
        ASSERT_EQ(liveProcessesMatching("sleep " + seconds).size(), 1);
        // unload names the job by its file, remove by its label.
        const QStringList arguments = command == "unload" ? QStringList{"unload", "-w", jobFile}
                                                          : QStringList{"remove", "test.job"};
        EXPECT_EQ(launchctl(arguments).exitCode, 0);
        EXPECT_TRUE(liveProcessesMatching("sleep " + seconds).isEmpty());
        EXPECT_NE(launchctl({"list", "test.job"}).exitCode, 0);
    }
}

TEST_F(LaunchctlTest, StopEndsProcessesTheJobLeftBehind)
{
    // The job starts a child in a session of its own, as Samba's helpers do, and then sleeps.
    const QString other = uniqueSeconds();
    // The shell puts the first sleep in the background and then becomes the second through exec.
    // setsid moves the first into a new session and process group, so a signal sent to the job's
    // own group would miss it.
    writeJobFile(host.at("/Library/LaunchDaemons/test.spawner.plist"), "test.spawner",
                 {"/bin/sh", "-c", "setsid sleep " + other + " & exec sleep " + seconds});
    ASSERT_EQ(launchctl({"load", "-w", "/Library/LaunchDaemons/test.spawner.plist"}).exitCode, 0);
    ASSERT_EQ(launchctl({"start", "test.spawner"}).exitCode, 0);
    // Count only the sleeps themselves: until it has started both, the job's shell names them on its
    // own command line.
    const auto sleeping = [](const QString& duration) {
        // Comparing the whole line leaves out the shell, whose line contains "sleep 612345" but
        // begins with /bin/sh.
        int count = 0;
        for (const QString& line : liveProcessesMatching("sleep " + duration))
            count += line == "sleep " + duration ? 1 : 0;
        return count;
    };
    // start may return while the shell is still working, so this polls for up to 100 times 20 ms,
    // about two seconds, until each sleep shows exactly once.
    for (int i = 0; i < 100 && (sleeping(other) != 1 || sleeping(seconds) != 1); ++i)
        QThread::msleep(20);
    ASSERT_EQ(sleeping(other), 1);
    ASSERT_EQ(sleeping(seconds), 1);

    ASSERT_EQ(launchctl({"stop", "test.spawner"}).exitCode, 0);
    // These checks use the substring search again, so a leftover shell that names either sleep
    // would fail them too.
    EXPECT_TRUE(liveProcessesMatching("sleep " + other).isEmpty());
    EXPECT_TRUE(liveProcessesMatching("sleep " + seconds).isEmpty());
}

TEST_F(LaunchctlTest, RefusesWhatItCannotDo)
{
    writeJobFile(host.at("/Library/LaunchDaemons/nolabel.plist"), "", {"/bin/sleep", "1"});
    QFile garbage(host.at("/Library/LaunchDaemons/garbage.plist"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("this is no property list");
    garbage.close();

    // Each case must give both a failing exit code and a message on standard error; a silent
    // refusal is not enough. The label with ".." must be turned down like the others, not followed
    // as a path.
    const struct {
        const char* what;
        QStringList arguments;
    } cases[] = {
        {"start of an unknown label", {"start", "no.such.job"}},
        {"stop of an unknown label", {"stop", "no.such.job"}},
        {"remove of an unknown label", {"remove", "no.such.job"}},
        {"list of an unknown label", {"list", "no.such.job"}},
        {"load of a missing file", {"load", "-w", "/Library/LaunchDaemons/missing.plist"}},
        {"load of a file without Label", {"load", "-w", "/Library/LaunchDaemons/nolabel.plist"}},
        {"load of a file that is no plist", {"load", "-w", "/Library/LaunchDaemons/garbage.plist"}},
        {"a label that could leave the state folder", {"start", "../../etc"}},
        {"an unknown command", {"bootstrap", "x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CommandResult result = launchctl(c.arguments);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_FALSE(result.err.isEmpty());
    }
}

// Loading doesn't look for the program, so it succeeds here; the missing daemon shows only at
// start, and the job must then not be listed with a PID.
TEST_F(LaunchctlTest, AJobThatCannotStartIsReportedAndNotRunning)
{
    writeJobFile(host.at("/Library/LaunchDaemons/test.broken.plist"), "test.broken",
                 {"/opt/local/sbin/no-such-daemon"});
    ASSERT_EQ(launchctl({"load", "-w", "/Library/LaunchDaemons/test.broken.plist"}).exitCode, 0);
    const CommandResult started = launchctl({"start", "test.broken"});
    EXPECT_NE(started.exitCode, 0);
    EXPECT_FALSE(launchctl({"list", "test.broken"}).out.contains("\"PID\""));
}

TEST_F(LaunchctlTest, FindsItsHostRootWithoutTheEnvironment)
{
    // Run by its path inside the root, the stand-in takes that root as its own.
    ASSERT_EQ(host.runUnset("/bin/launchctl", {"load", "-w", "/Library/LaunchDaemons/test.job.plist"}).exitCode, 0);
    // This call does set VELMO_ROOT. Finding the job proves that both ways of choosing the root
    // lead to the same state.
    EXPECT_EQ(launchctl({"list", "test.job"}).exitCode, 0);
}

}  // namespace

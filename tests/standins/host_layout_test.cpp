// The host root the project's script lays out.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryFile>

#include <grp.h>

#include "host_root_fixture.h"

namespace {

// A fresh root is checked for what must be there and for what must not be there yet, then the
// launchd jobs and chown are tried through the tools themselves.
TEST(HostLayout, HoldsTheToolsTheFoldersAndTheSystemJobs)
{
    // The /Users/alice folder checked below depends on this option.
    HostRoot host({"--user", "alice"});
    ASSERT_TRUE(host.laidOut());

    for (const char* tool : {"/bin/rm", "/bin/cp", "/bin/ls", "/bin/echo", "/bin/ps", "/bin/hostname",
                             "/bin/rmdir", "/bin/sh", "/bin/bash", "/bin/cat", "/bin/sleep", "/usr/bin/mktemp",
                             "/usr/bin/sed", "/usr/bin/tr", "/usr/bin/wc", "/usr/bin/grep", "/usr/bin/cut",
                             "/usr/bin/head", "/usr/bin/id", "/usr/bin/whoami", "/usr/bin/which",
                             "/usr/bin/curl", "/usr/bin/finger", "/usr/sbin/chown", "/bin/launchctl",
                             "/usr/bin/hdiutil", "/usr/sbin/installer", "/usr/sbin/pkgutil",
                             "/usr/bin/dscacheutil"}) {
        SCOPED_TRACE(tool);
        // QFileInfo follows symbolic links, so a link to a real program passes and a dangling one
        // fails.
        EXPECT_TRUE(QFileInfo(host.at(tool)).isExecutable());
    }
    for (const char* folder : {"/private/tmp", "/Volumes", "/Library/LaunchDaemons",
                               "/System/Library/LaunchDaemons", "/Users/Shared", "/Users/alice"}) {
        SCOPED_TRACE(folder);
        EXPECT_TRUE(QFileInfo(host.at(folder)).isDir());
    }
    EXPECT_FALSE(QFileInfo::exists(host.at("/opt/local/bin/testparm"))) << "Samba comes with the installer";
    // The port tool is there only when a --macports list is given, and this root has none.
    EXPECT_FALSE(QFileInfo::exists(host.at("/opt/local/bin/port")));
    // This asks the group database of the machine running the test, not the host root; the chown
    // at the end names the same group.
    EXPECT_NE(getgrnam("wheel"), nullptr);

    // The system's own SMB jobs are loaded, not running.
    for (const char* label : {"com.apple.smbd", "com.apple.netbiosd", "com.apple.smbd.preferences"}) {
        SCOPED_TRACE(label);
        EXPECT_TRUE(QFileInfo::exists(host.at(QString("/System/Library/LaunchDaemons/") + label + ".plist")));
        const CommandResult listed = host.run("/bin/launchctl", {"list", label});
        // Exit code 0 shows that the job is loaded; the missing "PID" key then shows that it has
        // no process.
        EXPECT_EQ(listed.exitCode, 0);
        EXPECT_FALSE(listed.out.contains("\"PID\""));
    }

    // chown root:wheel works on a job file as the launchd set-up does it.
    QFile job(host.at("/Library/LaunchDaemons/x.plist"));
    // Opening for writing creates the empty file, which chown needs to find.
    ASSERT_TRUE(job.open(QIODevice::WriteOnly));
    job.close();
    EXPECT_EQ(host.run("/usr/sbin/chown", {"root:wheel", host.at("/Library/LaunchDaemons/x.plist")}).exitCode, 0);
}

TEST(HostLayout, LayingOutAgainKeepsTheRootWorking)
{
    HostRoot host;
    ASSERT_TRUE(host.laidOut());
    // The script is given the path of a root that is already filled, so it must cope with existing
    // files and folders.
    const CommandResult again = host.run("bash", {HostRoot::standinsDir() + "/make-host-root.sh", host.path()});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    // A system job must still be known to launchctl after the second layout.
    EXPECT_EQ(host.run("/bin/launchctl", {"list", "com.apple.smbd"}).exitCode, 0);
}

// Both the job's process and the web service must be seen running before the stop script is
// called; otherwise the empty lists at the end would prove nothing.
TEST(HostLayout, StopScriptEndsTheJobsAndTheWebService)
{
    HostRoot host;
    ASSERT_TRUE(host.laidOut());
    ASSERT_EQ(host.run("/bin/launchctl", {"start", "com.apple.smbd"}).exitCode, 0);
    // The started job shows up as the root's own sleep program. Matching on the full path under
    // this root keeps processes of other roots out.
    ASSERT_FALSE(liveProcessesMatching(host.at("/bin/sleep")).isEmpty());
    // A service of its own, started the way the demo host starts it.
    const CommandResult started = host.run(
        "/bin/sh", {"-c", "setsid " + HostRoot::standinsDir() + "/velmo-webservice --root " + host.path() +
                              " --pid-file " + host.at("/private/var/run/velmo-webservice.pid") +
                              " >/dev/null 2>&1 </dev/null & for i in $(seq 200); do [ -s " +
                              host.at("/private/var/run/velmo-webservice.pid") + " ] && break; sleep 0.05; done"});
    // The loop waits up to 200 times 0.05 seconds, about 10 seconds, for a pid file that isn't
    // empty. It ends with 0 even when the time runs out, so the process search on the next line is
    // what shows that the service is up.
    ASSERT_EQ(started.exitCode, 0);
    ASSERT_FALSE(liveProcessesMatching("velmo-webservice --root " + host.path()).isEmpty());

    EXPECT_EQ(host.run("bash", {HostRoot::standinsDir() + "/stop-host-root.sh", host.path()}).exitCode, 0);
    // Nothing waits between the script and these searches, so the script may return only once the
    // processes are gone.
    EXPECT_TRUE(liveProcessesMatching(host.at("/bin/sleep")).isEmpty());
    EXPECT_TRUE(liveProcessesMatching("velmo-webservice --root " + host.path()).isEmpty());
}

}  // namespace

// The window's start-up finds Samba through its environment probe: testparm in the program's own
// layout under /opt/local means the configuration is read while the window opens; the launchd job
// file and a running smbd set their flags; a flag whose probe does not run keeps its value.
#include "main_window_fixture.h"

#include <QFile>

using namespace window_test;

namespace {

class WindowStartUp : public MainWindowTest {};

} // namespace

TEST_F(WindowStartUp, SambaInTheProgramsLayoutIsReadWhileTheWindowOpens)
{
    // The fixture opened the window on a host root whose testparm stands at /opt/local/bin.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_TRUE(window->sambaPresent);
    EXPECT_TRUE(window->sambaInstalled());
    EXPECT_TRUE(window->sambaProperly);
    EXPECT_FALSE(window->sambaRunning); // not probed: no smbclient
    EXPECT_FALSE(window->thisUser.isEmpty());
    ASSERT_TRUE(window->thisConf);
    EXPECT_EQ(window->shareList->rowCount(), 3);
    EXPECT_GT(window->advServerConfigList->rowCount(), 0);
}

TEST_F(WindowStartUp, ProbeSetsOnlyTheFlagsItsStepsReach)
{
    {
        SCOPED_TRACE("job file in place");
        SambaHostRoot own;
        own.writeSmbConf(SambaHostRoot::fixtureBytes("smb.conf"));
        own.writeSmbdJobFile();
        // The process probe runs only when smbclient is there too.
        QFile::link(QStringLiteral("/usr/bin/smbclient"), own.root() + "/opt/local/bin/smbclient");
        window->sambaProperly = false;
        window->sambaRunning = true; // no smbd of this host root runs
        window->thisConf.reset();    // the probe reads a configuration only when none is loaded
        window->populateBaseData();
        EXPECT_TRUE(window->sambaPresent);
        EXPECT_TRUE(window->sambaInstalled());
        EXPECT_TRUE(window->sambaProperly);
        EXPECT_FALSE(window->sambaRunning);
        EXPECT_EQ(window->configFile.path(), own.smbConf());
    }
    {
        SCOPED_TRACE("no testparm");
        SambaHostRoot own;
        own.removeTestparm();
        window->sambaProperly = true;
        window->sambaRunning = true;
        window->populateBaseData();
        EXPECT_FALSE(window->sambaPresent);
        EXPECT_TRUE(window->sambaInstalled()); // untouched
        EXPECT_TRUE(window->sambaProperly);
        EXPECT_TRUE(window->sambaRunning);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    }
}

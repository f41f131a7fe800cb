// The window's start-up finds Samba through its environment probe: testparm in the program's own
// layout under /opt/local means the configuration is read while the window opens; the launchd job
// file and a running smbd set their flags; a flag whose probe does not run keeps its value.
#include "support/main_window_fixture.h"

#include <QFile>

using namespace window_test;

namespace {

class WindowStartUp : public SambaWindowTest {};

} // namespace

TEST_F(WindowStartUp, SambaInTheProgramsLayoutIsReadWhileTheWindowOpens)
{
    // The fixture opened the window on a host root whose testparm stands at /opt/local/bin.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_TRUE(main->sambaPresent);
    EXPECT_TRUE(main->sambaInstalled());
    EXPECT_TRUE(main->sambaProperly);
    EXPECT_FALSE(main->sambaRunning); // not probed: no smbclient
    EXPECT_FALSE(main->thisUser.isEmpty());
    ASSERT_TRUE(main->thisConf);
    EXPECT_EQ(main->shareList->rowCount(), 3);
    EXPECT_GT(main->advServerConfigList->rowCount(), 0);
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
        main->sambaProperly = false;
        main->sambaRunning = true; // no smbd of this host root runs
        main->thisConf.reset();    // the probe reads a configuration only when none is loaded
        main->populateBaseData();
        EXPECT_TRUE(main->sambaPresent);
        EXPECT_TRUE(main->sambaInstalled());
        EXPECT_TRUE(main->sambaProperly);
        EXPECT_FALSE(main->sambaRunning);
        EXPECT_EQ(main->configFile.path(), own.smbConf());
    }
    {
        SCOPED_TRACE("no testparm");
        SambaHostRoot own;
        own.removeTestparm();
        main->sambaProperly = true;
        main->sambaRunning = true;
        main->populateBaseData();
        EXPECT_FALSE(main->sambaPresent);
        EXPECT_TRUE(main->sambaInstalled()); // untouched
        EXPECT_TRUE(main->sambaProperly);
        EXPECT_TRUE(main->sambaRunning);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    }
}

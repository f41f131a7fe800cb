// Samba's defaults, which the save weighs [global] against: asked anew whenever the configuration is
// read and after a failed answer, and a save that cannot have them writes nothing.
#include "save_fixture.h"

#include "sambaconfig/samba_defaults.h"

using namespace sambaconfig;
using namespace save_fixture;

// testparm's normal form leaves out "smb encrypt = required" and [global]'s "writeable = yes"; only
// Samba's defaults tell that smb.conf sets them.
TEST(SambaDefaults, AFailedAnswerIsAskedAgainAndNoSaveRunsWithoutThem)
{
    const struct {
        const char* name;
        int failures;
        bool saved;
    } cases[] = {
        {"testparm fails once, as the configuration is read", 1, true},
        {"testparm never gives them", 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        forgetSambaDefaults();
        SambaHostRoot host;
        const QByteArray original = SambaHostRoot::fixtureBytes("smb.conf").replace(
            "[global]\n", "[global]\n   smb encrypt = required\n   writeable = yes\n");
        host.writeSmbConf(original);
        const QMap<QString, QString> before = fullReading(host.smbConf());
        host.noteDefaultsRuns(c.failures);
        Window window;
        window.load();
        RecordingHost recorder;
        const bool saved = saveConfiguration(recorder, window.request(host)).saved;
        EXPECT_EQ(saved, c.saved) << recorder.messages.join('\n').toStdString();
        if (c.saved) {
            EXPECT_EQ(fullReading(host.smbConf()), before) << host.readSmbConf().toStdString();
            continue;
        }
        EXPECT_EQ(host.readSmbConf(), original);
        EXPECT_EQ(recorder.stops, 0);
        ASSERT_EQ(recorder.messages.size(), 1);
        EXPECT_TRUE(recorder.messages[0].contains("did not give its default values")) << recorder.messages[0].toStdString();
    }
    forgetSambaDefaults();
}

TEST(SambaDefaults, AreAskedAnewWheneverTheConfigurationIsRead)
{
    forgetSambaDefaults();
    SambaHostRoot host;
    host.writeSmbConf(SambaHostRoot::fixtureBytes("smb.conf"));
    host.noteDefaultsRuns();
    Window window;
    for (int reading = 1; reading <= 2; ++reading) {
        window.load();
        EXPECT_TRUE(sambaDefaults(window.models.testParmPath));
        EXPECT_EQ(host.defaultsRuns(), reading);
    }
    forgetSambaDefaults();
}

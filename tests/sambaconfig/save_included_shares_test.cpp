// A share that only an included file defines, edited in the window: smb.conf's own text then sets
// the edit, and Samba reads the share as the window shows it.
#include "save_fixture.h"

using namespace sambaconfig;
using namespace save_fixture;

TEST(SaveIncludedShares, AnEditBackToWhatGlobalGivesOverridesTheIncludedFile)
{
    SambaHostRoot host;
    const QString folder = configurationFolder(host);
    writeFile(folder + "/shares.conf", "[media]\n\tpath = /srv/media\n\tguest ok = yes\n\tread only = no\n");
    host.writeSmbConf(("[global]\n\tworkgroup = WG\n\tinclude = " + folder + "/shares.conf\n[local]\n\tpath = /srv/local\n")
                          .toUtf8());
    QMap<QString, QString> before = fullReading(host.smbConf());

    Window window;
    window.load();
    ASSERT_EQ(window.shares.size(), 2);
    const auto media = std::find_if(window.shares.begin(), window.shares.end(),
                                    [](const auto& share) { return shareSection(*share).compare("media", Qt::CaseInsensitive) == 0; });
    ASSERT_NE(media, window.shares.end());
    (*media)->setValue(shareSection(**media) + "/guest ok", "No");
    RecordingHost recorder;
    ASSERT_TRUE(saveConfiguration(recorder, window.request(host)).saved) << recorder.messages.join('\n').toStdString();

    // Samba reads the share's "guest ok" as [global]'s No, and everything else as before.
    before["[MEDIA]"].remove("\tguest ok = Yes\n");
    const QMap<QString, QString> after = fullReading(host.smbConf());
    EXPECT_EQ(after.keys(), before.keys());
    for (const QString& section : before.keys())
        EXPECT_EQ(after[section].toStdString(), before[section].toStdString()) << host.readSmbConf().toStdString();
}

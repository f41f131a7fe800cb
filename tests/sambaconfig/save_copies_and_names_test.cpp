// What the table of accepted configurations does not show: a share that copies one no longer in the
// window, and names that Unicode folds together and Samba tells apart, shown and saved as two.
#include "save_fixture.h"

#include <QSet>

using namespace sambaconfig;
using namespace save_fixture;

namespace {

const char kCopyingConfiguration[] =
    "[global]\n\tworkgroup = WG\n[zbase]\n\tpath = /srv/z\n\tread only = no\n[child]\n\tcopy = zbase\n\tcomment = child\n";

} // namespace

TEST(SaveCopiedShares, ACopyOfAShareDeletedOrRenamedIsRefusedNamingBoth)
{
    for (const bool renamed : {false, true}) {
        SCOPED_TRACE(renamed ? "renamed" : "deleted");
        SambaHostRoot host;
        host.writeSmbConf(kCopyingConfiguration);
        const QByteArray before = host.readSmbConf();
        Window window;
        window.load();
        const auto base = std::find_if(window.shares.begin(), window.shares.end(),
                                       [](const auto& share) { return shareSection(*share) == "ZBASE"; });
        ASSERT_NE(base, window.shares.end());
        if (renamed)
            *base = renamedShare(**base, "abase");
        else
            window.shares.erase(base);

        RecordingHost recorder;
        recorder.running = true;
        EXPECT_FALSE(saveConfiguration(recorder, window.request(host)).saved);
        EXPECT_EQ(host.readSmbConf(), before);
        EXPECT_EQ(recorder.stops, 0) << "refused before Samba is stopped";
        ASSERT_EQ(recorder.messages.size(), 1);
        const QString& message = recorder.messages.first();
        EXPECT_TRUE(message.contains(u"\u201cCHILD\u201d copies \u201czbase\u201d")) << message.toStdString();
    }
}

TEST(SaveNamesSambaTellsApart, SharesThatUnicodeFoldsTogetherStayTwoWithTheirOwnValues)
{
    SambaHostRoot host;
    host.writeSmbConf("[global]\n\tworkgroup = WG\n[µ]\n\tpath = /srv/micro\n[Μ]\n\tpath = /srv/mu\n"
                      "[ſ]\n\tpath = /srv/long-s\n[s]\n\tpath = /srv/s\n");
    Window window;
    window.load();
    QMap<QString, QString> paths;
    for (const auto& share : window.shares)
        paths.insert(shareSection(*share), share->text(shareSection(*share) + "/path"));
    const QMap<QString, QString> expected = {
        {QString::fromUtf8("µ"), "/srv/micro"}, {QString::fromUtf8("Μ"), "/srv/mu"}, {QString::fromUtf8("ſ"), "/srv/long-s"}, {"S", "/srv/s"}};
    EXPECT_EQ(paths, expected);

    const auto s = std::find_if(window.shares.begin(), window.shares.end(),
                                [](const auto& share) { return shareSection(*share) == "S"; });
    ASSERT_NE(s, window.shares.end());
    (*s)->setValue("S/comment", "edited");
    RecordingHost recorder;
    ASSERT_TRUE(saveConfiguration(recorder, window.request(host)).saved) << recorder.messages.join('\n').toStdString();
    const QMap<QString, QString> saved = sections(normalForm(host.smbConf()));
    EXPECT_EQ(saved.value(QString::fromUtf8("[µ]")), "\tpath = /srv/micro\n");
    EXPECT_EQ(saved.value(QString::fromUtf8("[Μ]")), "\tpath = /srv/mu\n");
    EXPECT_EQ(saved.value(QString::fromUtf8("[ſ]")), "\tpath = /srv/long-s\n");
    EXPECT_EQ(saved.value("[S]"), "\tcomment = edited\n\tpath = /srv/s\n");
}

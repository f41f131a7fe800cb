// The log level through the window: testparm prints its own (it sets it from its command line), so
// the server list shows what smb.conf sets, or Samba's default 0, and a save writes an edit of it.
#include "support/gui_events.h"
#include "support/main_window_fixture.h"

#include "platform/page_panel.h"
#include "toolbox/list_box_popup.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace window_test;

namespace {

// Follows one value from smb.conf through the two configuration dictionaries and the server list's
// row to the file a save writes. The derived fixtures change only its source: none at all, or an
// included file. rowValue and editRow work on the row, while savedLines searches the saved text
// itself.
class LogLevel : public SambaWindowTest {
protected:
    QByteArray initialSmbConf() const override
    {
        // The file uses the synonym "debug level" while the tests ask for "log level", so reading
        // has to bring both to one name.
        return "[global]\n\tnetbios name = FIXTUREHOST\n\tdebug level = 3 passdb:5\n[music]\n\tpath = /srv/music\n";
    }
    void SetUp() override
    {
        SambaWindowTest::SetUp();
        main->unlockEverything();
    }
    QString rowValue() const
    {
        return main->advServerConfigList->cell(rowNamed(*main->advServerConfigList, "log level"), 2);
    }
    // A failed ASSERT leaves only this helper and the test runs on, so the callers check the mark
    // or the saved lines afterwards. Page 3 holds the server list.
    void editRow(const QString& text)
    {
        const int row = rowNamed(*main->advServerConfigList, "log level");
        ASSERT_GE(row, 0);
        main->SharedDriveDetailsPane->setValue(3);
        main->advServerConfigList->editCell(row, 2);
        ASSERT_TRUE(testing_gui::commitCellEdit(main->advServerConfigList, text));
    }
    // The log level lines of smb.conf, any spelling, trimmed.
    QStringList savedLines() const
    {
        // Only blanks may stand before the name, so a line commented out with # or ; is not
        // counted. "\tdebug level = 3 passdb:5" is found as "debug level = 3 passdb:5".
        static const QRegularExpression line(R"(^[ \t]*(?:log|debug)[ \t]*level[ \t]*=.*$)",
                                             QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
        QStringList found;
        for (auto it = line.globalMatch(QString::fromUtf8(host.readSmbConf())); it.hasNext();)
            found << it.next().captured(0).trimmed();
        return found;
    }
};

class NoLogLevel : public LogLevel {
protected:
    QByteArray initialSmbConf() const override
    {
        return "[global]\n\tnetbios name = FIXTUREHOST\n[music]\n\tpath = /srv/music\n";
    }
};

// The log level only a file named for each client sets ("%m" is empty for testparm).
class IncludedLogLevel : public LogLevel {
protected:
    QByteArray initialSmbConf() const override
    {
        return "[global]\n\tnetbios name = FIXTUREHOST\n\tinclude = " + folder().toUtf8()
            + "/logging-%m.conf\n[music]\n\tpath = /srv/music\n";
    }
    void SetUp() override
    {
        // The included file must exist before LogLevel::SetUp(), because the list is expected to
        // be filled when the test body starts. An empty %m turns logging-%m.conf into
        // logging-.conf.
        QDir().mkpath(folder());
        QFile file(folder() + "/logging-.conf");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("log level = 4\n");
        file.close();
        LogLevel::SetUp();
    }
    QString folder() const { return host.root() + "/opt/local/etc/samba3"; }
};

} // namespace

TEST_F(LogLevel, TheServerListShowsSmbConfsLogLevelAndAnEditIsSaved)
{
    EXPECT_EQ(rowValue().toStdString(), "3 passdb:5");
    EXPECT_EQ(main->thisConf->INI_Data->text("GLOBAL/log level"), "3 passdb:5");
    EXPECT_EQ(main->thisFullConf->INI_Data->text("GLOBAL/log level"), "3 passdb:5");

    main->saveSambaConfig();
    // Comparing the whole list also proves that no "debug level" line stays beside the new one.
    EXPECT_EQ(savedLines(), QStringList {"log level = 3 passdb:5"}) << host.readSmbConf().toStdString();

    editRow("2 auth:4");
    ASSERT_TRUE(main->isDocumentModified());
    main->saveSambaConfig();
    EXPECT_FALSE(main->isDocumentModified());
    EXPECT_EQ(savedLines(), QStringList {"log level = 2 auth:4"}) << host.readSmbConf().toStdString();
}

TEST_F(NoLogLevel, WithoutOneTheServerListShowsSambasDefaultAndASaveWritesNone)
{
    EXPECT_EQ(rowValue().toStdString(), "0");
    // The 0 on the row is only shown; it is not in thisConf, so a default stays distinct from a
    // value that is set.
    EXPECT_FALSE(main->thisConf->INI_Data->hasKey("GLOBAL/log level"));

    main->saveSambaConfig();
    EXPECT_TRUE(savedLines().isEmpty()) << host.readSmbConf().toStdString();

    editRow("1");
    main->saveSambaConfig();
    EXPECT_EQ(savedLines(), QStringList {"log level = 1"}) << host.readSmbConf().toStdString();
}

TEST_F(IncludedLogLevel, TheServerListShowsTheIncludedFilesLogLevelAndASaveLeavesItThere)
{
    EXPECT_EQ(rowValue().toStdString(), "4");
    // The save must neither copy the 4 into smb.conf nor replace %m in the include line.
    main->saveSambaConfig();
    EXPECT_TRUE(savedLines().isEmpty()) << host.readSmbConf().toStdString();
    EXPECT_TRUE(host.readSmbConf().contains("/logging-%m.conf\n")) << host.readSmbConf().toStdString();
}

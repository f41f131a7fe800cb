// The main window reads the configuration through the real testparm and fills the share list and the
// two parameter lists; the default road from the maker's web service (the loopback stand-in) or the
// bundle's template; and the messages and quits when there is no configuration to be had.
#include "support/main_window_fixture.h"

#include "platform/page_panel.h"
#include "platform/shell.h"
#include "sambaconfig/config_reader.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>

#include <sys/stat.h>
#include <QPushButton>

using namespace window_test;

namespace {

class WindowReading : public SambaWindowTest {};

// A cell of a parameter list as the test reads it: the value, and how it is edited.
struct Cell {
    QString value;
    int type;            // of the value cell, or of the check-box cell on check-box rows
    bool checked = false;
    QStringList choices; // of a popup
};

Cell cellOf(const ListBoxPopup& list, const QString& name)
{
    const int row = rowNamed(list, name);
    if (row < 0)
        return {QStringLiteral("<no row>"), -1, false, {}};
    if (list.cellType(row, 1) == platform::ListBox::TypeCheckbox)
        return {list.cell(row, 2), platform::ListBox::TypeCheckbox, list.cellCheck(row, 1), {}};
    return {list.cell(row, 2), list.cellType(row, 2), false, list.cellTag(row, 2).toStringList()};
}

} // namespace

TEST_F(WindowReading, FillsTheModelsTheShareRowsAndBothParameterLists)
{
    loadAndFill();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(main->testParmPath, host.root() + "/opt/local/bin/testparm");
    EXPECT_EQ(main->configFile.path(), host.smbConf());
    ASSERT_TRUE(main->thisConf && main->thisFullConf && main->confParameters);
    EXPECT_EQ(main->thisConf->INI_Data->text("MUSIC/fruit:metadata"), "stream");
    EXPECT_EQ(main->thisFullConf->INI_Data->text("GLOBAL/comment"), "***PLACEHOLDER***");
    EXPECT_EQ(main->confParameters->INI_Data->text("LOCAL/force user"), "P_STRING,");

    // One row per share in the configuration's order, the global section none of them.
    platform::ListBox& shares = *main->shareList;
    ASSERT_EQ(shares.rowCount(), 3);
    const QStringList expected[] = {{"HOMES", "", "1", "0"}, {"MUSIC", "/srv/music", "1", "1"}, {"DOCS", "/srv/docs", "0", "0"}};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ((QStringList {shares.cell(r, 0), shares.cell(r, 1), shares.cell(r, 2), shares.cell(r, 3)}), expected[r]);
        EXPECT_EQ(shares.cellHelpTag(r, 0), expected[r][0]);
        const platform::DictionaryRef share = shareOfRow(shares, r);
        ASSERT_TRUE(share);
        EXPECT_EQ(share->text(expected[r][0] + "/myRow"), QString::number(r + 1));
        // Rebuilt from its parameter list: every share parameter, and what the list cannot show.
        EXPECT_TRUE(share->hasKey(expected[r][0] + "/veto files"));
    }
    EXPECT_EQ(shareOfRow(shares, 1)->text("MUSIC/fruit:metadata"), "stream");
    EXPECT_EQ(shareOfRow(shares, 1)->text("MUSIC/guest ok"), "yes"); // inherited from [global]
    EXPECT_EQ(main->ManageSharedHomesButton->text(), "Remove Shared Homes");
    EXPECT_FALSE(main->isDocumentModified()); // showing what is loaded is no edit

    // The last share is the one being edited.
    EXPECT_EQ(shares.listIndex(), 2);
    EXPECT_EQ(main->selectedShareDict, shareOfRow(shares, 2));
    EXPECT_EQ(main->selectedSection, 2);
    EXPECT_EQ(main->SharedDriveDetailsPane->value(), 1);
    EXPECT_TRUE(main->AdvancedSharedDetailsButton->isEnabled());
    EXPECT_EQ(main->ShareNameField->text(), "DOCS");
    EXPECT_EQ(main->ShareDescriptionField->text(), "Documents");
    EXPECT_FALSE(main->shareGuestCheckbox->isChecked());
    EXPECT_FALSE(main->shareReadOnlyCheckbox->isChecked());

    const ListBoxPopup& shareList = *main->advShareConfigList;
    const ListBoxPopup& serverList = *main->advServerConfigList;
    const struct {
        const ListBoxPopup& list;
        const char* name;
        Cell cell;
    } cases[] = {
        {shareList, "guest ok", {"", platform::ListBox::TypeCheckbox, false, {}}},
        {shareList, "browseable", {"", platform::ListBox::TypeCheckbox, true, {}}},
        {shareList, "comment", {"Documents", platform::ListBox::TypeEditable, false, {}}},
        {shareList, "valid users", {"", platform::ListBox::TypeEditable, false, {}}},
        {shareList, "create mask", {"0644", platform::ListBox::TypeEditable, false, {}}}, // inherited from [global]
        {shareList, "force user", {"", ListBoxPopup::TypePopup, false, {"", "alice", "bob"}}},
        {serverList, "netbios name", {"FIXTUREHOST", platform::ListBox::TypeEditable, false, {}}},
        {serverList, "security", {"USER", ListBoxPopup::TypePopup, false, {"AUTO", "USER", "DOMAIN", "ADS"}}},
        {serverList, "guest account", {"nobody", ListBoxPopup::TypePopup, false, {"nobody", "alice", "bob"}}},
        {serverList, "load printers", {"", platform::ListBox::TypeCheckbox, true, {}}},
        // Share parameters as every share's default: those [global] sets, with their values, and the rest.
        {serverList, "guest ok", {"", platform::ListBox::TypeCheckbox, true, {}}},
        {serverList, "create mask", {"0644", platform::ListBox::TypeEditable, false, {}}},
        {serverList, "comment", {"", platform::ListBox::TypeEditable, false, {}}},
        {serverList, "interfaces", {"", platform::ListBox::TypeEditable, false, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Cell got = cellOf(c.list, c.name);
        EXPECT_EQ(got.value, c.cell.value);
        EXPECT_EQ(got.type, c.cell.type);
        EXPECT_EQ(got.checked, c.cell.checked);
        EXPECT_EQ(got.choices, c.cell.choices);
    }
    // The descriptor rides on the check-box column.
    EXPECT_EQ(shareList.cellTag(rowNamed(shareList, "guest ok"), 1).toString(), "P_BOOL, (synonyms: public)");
}

namespace {

// Sections that say nothing of their own, each a share to Samba: a misspelt [global], an empty one,
// one only marked off, and one whose only value is [global]'s path.
class SectionsWithoutValues : public SambaWindowTest {
protected:
    QByteArray initialSmbConf() const override
    {
        return "[global]\n\tworkgroup = WG\n\tpath = /srv\n[globe]\n\tworkgroup = WG\n[empty]\n[off]\n\tavailable = no\n"
               "\tpath =\n[same]\n\tpath = /srv\n";
    }
};

} // namespace

TEST_F(SectionsWithoutValues, AreListed)
{
    loadAndFill();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    QStringList names;
    for (int r = 0; r < main->shareList->rowCount(); ++r)
        names << main->shareList->cell(r, 0);
    names.sort();
    EXPECT_EQ(names, (QStringList {"EMPTY", "GLOBE", "OFF", "SAME"}));
}

TEST_F(WindowReading, SelectingAShareFillsItsDetailsAndNothingSelectedShowsTheHelpPage)
{
    loadAndFill();
    platform::ListBox& shares = *main->shareList;
    shares.setListIndex(0);
    EXPECT_EQ(main->selectedShareDict, shareOfRow(shares, 0));
    EXPECT_EQ(main->ShareNameField->text(), "HOMES");
    EXPECT_FALSE(main->ShareNameField->isEnabled()); // the homes share keeps its name
    EXPECT_TRUE(main->shareGuestCheckbox->isChecked());
    EXPECT_EQ(cellOf(*main->advShareConfigList, "comment").value, "Home Directories");

    shares.setListIndex(1);
    EXPECT_TRUE(main->ShareNameField->isEnabled());
    EXPECT_EQ(main->ShareDescriptionField->text(), "My music");
    EXPECT_TRUE(main->shareReadOnlyCheckbox->isChecked());

    shares.setListIndex(-1);
    EXPECT_EQ(main->SharedDriveDetailsPane->value(), 0);
    EXPECT_FALSE(main->AdvancedSharedDetailsButton->isEnabled());
}

class WindowWithoutSmbConf : public SambaWindowTest {
protected:
    QByteArray initialSmbConf() const override { return {}; }
};

TEST_F(WindowWithoutSmbConf, DefaultRoadTakesTheWebServicesConfiguration)
{
    // The maker's web service stand-in on loopback, ending with this test.
    QProcess service;
    service.start(QStringLiteral(VELMO_BUILD_DIR "/standins/velmo-webservice"),
                  {"--root", host.root(), "--exit-with", QString::number(QCoreApplication::applicationPid())});
    ASSERT_TRUE(service.waitForStarted());
    QString url;
    while (url.isEmpty() && service.waitForReadyRead(10000)) {
        const QString line = QString::fromUtf8(service.readLine()).trimmed();
        if (line.startsWith("VELMO_SERVICE_URL="))
            url = line.mid(18);
    }
    ASSERT_FALSE(url.isEmpty());
    qputenv("VELMO_SERVICE_URL", url.toUtf8());

    main->getHostname();
    loadAndFill();
    service.kill();
    service.waitForFinished();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(main->configFile.path(), host.smbConf()); // the real file, which a save creates
    EXPECT_FALSE(QFile::exists(host.smbConf()));
    const QString hostName = platform::runProgram("/bin/hostname", {}).output.section('.', 0, 0).trimmed();
    EXPECT_EQ(main->thisFullConf->INI_Data->text("GLOBAL/netbios name").toUpper(), hostName.toUpper());
    ASSERT_EQ(main->shareList->rowCount(), 1);
    EXPECT_EQ(main->shareList->cell(0, 0), "SHARED");
    EXPECT_EQ(main->shareList->cell(0, 1), host.root() + "/Users/Shared");
}

TEST_F(WindowWithoutSmbConf, DefaultRoadFallsBackToTheTemplateWhenTheServiceDoesNotAnswer)
{
    main->getHostname();
    loadAndFill(); // VELMO_SERVICE_URL names a port where nothing listens
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    const platform::Dictionary& effective = *main->thisConf->INI_Data;
    EXPECT_EQ(effective.text("GLOBAL/server string"), main->myHostname);
    EXPECT_FALSE(effective.text("GLOBAL/server string").contains("HOSTNAME"));
    ASSERT_EQ(main->shareList->rowCount(), 1);
    EXPECT_EQ(main->shareList->cell(0, 0), "HOMES");
}

TEST_F(WindowReading, ResetTakesTheDefaultsAndKeepsNamingTheRealFile)
{
    loadAndFill();
    ASSERT_TRUE(main->loadConfigs(true));
    main->populateShares();
    main->populateServerDetails();
    EXPECT_EQ(main->configFile.path(), host.smbConf());
    EXPECT_EQ(main->shareList->rowCount(), 1); // the template's homes
    EXPECT_EQ(cellOf(*main->advServerConfigList, "netbios name").value, main->myHostname.toUpper());
    EXPECT_EQ(host.readSmbConf(), SambaHostRoot::fixtureBytes("smb.conf"));
}

TEST_F(WindowReading, NoConfigurationToBeHadEndsTheProgramWithItsMessage)
{
    const struct {
        const char* name;
        std::function<void(const SambaHostRoot&)> arrange;
        const char* message;
    } cases[] = {
        {"testparm missing", [](const SambaHostRoot& h) { h.removeTestparm(); },
         "Couldn't find an installed version of Samba. The program will now quit."},
        {"smb.conf refused", [](const SambaHostRoot& h) { h.writeSmbConf("[global]\n[data]\n path = /tmp\n read only = maybe\n"); },
         "Samba's testparm does not accept the configuration file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SambaHostRoot own;
        own.writeSmbConf(SambaHostRoot::fixtureBytes("smb.conf"));
        // A window opened on a sound host (a new one after the previous case's quit), which then fails.
        QPointer<MainConfig> w = MainConfig::instance();
        c.arrange(own);
        const QByteArray before = own.readSmbConf();
        messages.clear();
        EXPECT_THROW(w->testConfigs(), ForcedQuit);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(c.message)) << messages[0].toStdString();
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->dontPrompt);
        EXPECT_EQ(own.readSmbConf(), before);
    }
    EXPECT_TRUE(explanations.last().contains("not boolean")) << explanations.last().toStdString();
}

TEST_F(WindowReading, HungTestparmEndsTheStartUpSayingWhatHappened)
{
    // An include that no writer ever opens: testparm would wait for it for ever.
    const QString fifo = host.root() + "/never-written";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    host.writeSmbConf("[global]\n netbios name = HUNG\n include = " + fifo.toUtf8() + "\n");
    const platform::ShellLimits saved = sambaconfig::testparmLimits();
    sambaconfig::setTestparmLimits({500, sambaconfig::kTestparmOutputLimit});
    QPointer<MainConfig> w = MainConfig::instance();
    messages.clear();
    explanations.clear();
    EXPECT_THROW(w->testConfigs(), ForcedQuit);
    const QString told = sambaconfig::stoppedReadingText(platform::ShellStop::TimeLimit);
    sambaconfig::setTestparmLimits(saved);
    // One message that says what happened: a hung reading is no missing Samba.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "There's been an error loading the configuration values.");
    EXPECT_TRUE(explanations.contains(told))
        << explanations.join(" | ").toStdString();
}

namespace {

// testparm prints the Samba 3 forms: scope flags in the catalogue, every parameter of every share.
class WindowWithSamba3 : public SambaWindowTest {
protected:
    void SetUp() override
    {
        SambaWindowTest::SetUp();
        host.useSamba3Testparm();
    }
};

class WindowWithSamba3WithoutSmbConf : public WindowWithSamba3 {
protected:
    QByteArray initialSmbConf() const override { return {}; }
};

} // namespace

TEST_F(WindowWithSamba3, ScopeFlagsDecideTheListsOfTheSamba3Catalogue)
{
    loadAndFill();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(main->configFile.path(), host.smbConf());
    ASSERT_EQ(main->shareList->rowCount(), 2);
    EXPECT_EQ(main->shareList->cell(0, 0), "HOMES");
    EXPECT_EQ(main->shareList->cell(1, 0), "MUSIC");
    EXPECT_EQ(shareOfRow(*main->shareList, 1)->text("MUSIC/fruit:metadata"), "stream");

    const ListBoxPopup& shareList = *main->advShareConfigList; // MUSIC, selected last
    EXPECT_EQ(cellOf(shareList, "mangling char").type, platform::ListBox::TypeEditable); // "CHAR"
    EXPECT_EQ(cellOf(shareList, "mangling char").value, "~");
    EXPECT_EQ(cellOf(shareList, "fake oplocks").type, platform::ListBox::TypeCheckbox); // P_BOOLREV
    EXPECT_EQ(cellOf(shareList, "csc policy").type, platform::ListBox::TypeDefault);   // unknown type word
    EXPECT_TRUE(cellOf(shareList, "guest ok").checked);
    EXPECT_EQ(rowNamed(shareList, "acl compatibility"), -1);

    const ListBoxPopup& serverList = *main->advServerConfigList;
    EXPECT_EQ(cellOf(serverList, "printing").value, "cups");
    EXPECT_EQ(cellOf(serverList, "printing").choices.size(), 12);
    EXPECT_NE(rowNamed(serverList, "acl compatibility"), -1);
    EXPECT_EQ(rowNamed(serverList, "update encrypted"), -1); // deprecated
    EXPECT_EQ(rowNamed(serverList, "lock dir"), -1);         // hidden
    EXPECT_EQ(rowNamed(serverList, "comment"), -1);          // a share parameter only
}

TEST_F(WindowWithSamba3WithoutSmbConf, UnableToOpenTheFileTakesTheDefaultRoad)
{
    main->getHostname();
    loadAndFill();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(main->configFile.path(), host.smbConf());
    ASSERT_EQ(main->shareList->rowCount(), 1);
    EXPECT_EQ(main->shareList->cell(0, 0), "HOMES"); // the bundle's template
}

// The server fields through the real controls: the NetBIOS name's one rule for typed, pasted,
// host-name and list-row text, the description kept whole, both mirrored into the effective
// configuration and the server list, the mark for the user's edits only, and a save read back by the
// real testparm.
#include "support/gui_events.h"
#include "support/main_window_fixture.h"
#include "normal_form.h"

#include "platform/page_panel.h"
#include "toolbox/list_box_popup.h"

#include <QLineEdit>

using namespace window_test;

namespace {

// Fixture for tests that compare one parameter in three places: the line edit, main->thisConf
// under "global", and the row of the server list. A change made in one of them is expected to show
// in the other two.
class ServerFields : public SambaWindowTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the next line already works on main.
        SambaWindowTest::SetUp();
        main->unlockEverything();
    }
    QString rowValue(const QString& parameter) const
    {
        // The row is looked up by name on each call, so the helper depends on no fixed position in
        // the list; column 2 holds the value.
        return main->advServerConfigList->cell(rowNamed(*main->advServerConfigList, parameter), 2);
    }
    // A null QString compares equal to "", so a test that expects "" here accepts a parameter that
    // is not set.
    QString stored(const QString& parameter) const { return main->thisConf->Get("global", parameter, QString()); }
    // Goes through the cell editor instead of setting the cell, so the commit takes the route of a
    // user's edit. A failed ASSERT leaves only this helper, and the calling test runs on.
    void editRow(const QString& parameter, const QString& text)
    {
        const int row = rowNamed(*main->advServerConfigList, parameter);
        ASSERT_GE(row, 0);
        main->SharedDriveDetailsPane->setValue(3);
        main->advServerConfigList->editCell(row, 2);
        ASSERT_TRUE(testing_gui::commitCellEdit(main->advServerConfigList, text));
    }
};

} // namespace

// Filling the fields at start-up changes their text too, so this checks that such a change is kept
// apart from a user's edit.
TEST_F(ServerFields, StartUpShowsTheLoadedNamesWithoutMarkingTheWindow)
{
    EXPECT_EQ(main->netbiosNameF->text(), "FIXTUREHOST");
    EXPECT_EQ(main->descriptionF->text(), "Fixture Server");
    EXPECT_EQ(rowValue("netbios name"), "FIXTUREHOST");
    EXPECT_FALSE(main->isDocumentModified());
}

TEST_F(ServerFields, TypedAndPastedTextFollowsEachFieldsRuleAndMarks)
{
    const struct {
        const char* name;
        bool netbios;
        const char* typed;
        // Inserted at the cursor after the typed keys. In "file server-2" the blank is dropped and
        // the hyphen stays, which gives FILESERVER-2.
        const char* pasted;
        const char* shown;
    } cases[] = {
        {"refused keys change nothing", true, "ab \\/:*?\";|+c", "", "ABC"},
        {"twenty lower-case letters", true, "abcdefghijklmnopqrst", "", "ABCDEFGHIJKLMNO"},
        {"a pasted text with blanks", true, "", "file server-2", "FILESERVER-2"},
        {"a 23-character description", false, "A Description Of 23 Chr", "", "A Description Of 23 Chr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit* field = c.netbios ? main->netbiosNameF : main->descriptionF;
        const QString parameter = c.netbios ? "netbios name" : "server string";
        field->setText(QString());
        // Cleared after the field is emptied, so that a mark found later comes from the typing or
        // the insertion and not from setText.
        main->setDocumentModified(false);
        field->setFocus();
        testing_gui::type(field, QString::fromUtf8(c.typed));
        field->insert(QString::fromUtf8(c.pasted));
        EXPECT_EQ(field->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(stored(parameter), QString::fromUtf8(c.shown));
        EXPECT_EQ(rowValue(parameter), QString::fromUtf8(c.shown));
        EXPECT_TRUE(main->isDocumentModified());
    }
}

// The mark is read once after both fields, so a key that marks in either of them fails the test.
// Tab is sent last because it can take the focus out of the field.
TEST_F(ServerFields, CursorKeysAndTabNeverMark)
{
    main->setDocumentModified(false);
    for (QLineEdit* field : {main->netbiosNameF, main->descriptionF}) {
        for (int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End})
            testing_gui::key(field, key);
        testing_gui::key(field, Qt::Key_Tab, "\t");
    }
    EXPECT_FALSE(main->isDocumentModified());
}

TEST_F(ServerFields, HostNameWithHyphensShowsInCapitalsAndStaysEditable)
{
    // With the parameter gone, populateGlobals has to fall back on myHostname, set on the next
    // line.
    main->thisConf->Remove("global", "netbios name");
    main->myHostname = "file-server-01";
    main->populateGlobals();
    EXPECT_EQ(main->netbiosNameF->text(), "FILE-SERVER-01");
    EXPECT_EQ(stored("netbios name"), ""); // Samba's default, not a setting

    main->netbiosNameF->setFocus();
    main->netbiosNameF->end(false);
    // The host name has 14 characters, so the x is the fifteenth and just fits.
    testing_gui::type(main->netbiosNameF, "x");
    EXPECT_EQ(main->netbiosNameF->text(), "FILE-SERVER-01X");
    EXPECT_EQ(stored("netbios name"), "FILE-SERVER-01X");
    // The first Backspace takes the typed X, the second a character of the host name itself, which
    // shows that the filled-in name can be edited like a typed one.
    testing_gui::key(main->netbiosNameF, Qt::Key_Backspace, "\x08");
    testing_gui::key(main->netbiosNameF, Qt::Key_Backspace, "\x08");
    EXPECT_EQ(main->netbiosNameF->text(), "FILE-SERVER-0");
}

TEST_F(ServerFields, ListRowEditsComeBackThroughTheFieldsAndASaveWritesThem)
{
    main->setDocumentModified(false);
    // Twenty letters go in and the first fifteen, A to O, come back in capitals.
    editRow("netbios name", "abcdefghijklmnopqrst");
    EXPECT_EQ(main->netbiosNameF->text(), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(rowValue("netbios name"), "ABCDEFGHIJKLMNO");
    EXPECT_TRUE(main->isDocumentModified());
    // The ruled text equals the field's: the row still shows the field's text.
    editRow("netbios name", "abcdefghijklmno!");
    // Without the "!" and in capitals the new text is what the field already holds. QLineEdit
    // emits textChanged only when the text differs, so putting the row right cannot depend on that
    // signal.
    EXPECT_EQ(rowValue("netbios name"), "ABCDEFGHIJKLMNO");

    // These 24 characters with small letters, dots and a blank would not survive the NetBIOS rule,
    // so the row shows that the description is not put through it.
    editRow("server string", "Samba 4.17.12-Debian box");
    EXPECT_EQ(main->descriptionF->text(), "Samba 4.17.12-Debian box");
    EXPECT_EQ(rowValue("server string"), "Samba 4.17.12-Debian box");

    main->saveSambaConfig();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_FALSE(main->isDocumentModified());
    const QString global = sections(normalForm(host.smbConf()))["[GLOBAL]"];
    // The line break in the searched text ends the value, so a longer name that merely starts with
    // these letters would not match.
    EXPECT_TRUE(global.contains("netbios name = ABCDEFGHIJKLMNO\n")) << global.toStdString();
    EXPECT_TRUE(global.contains("server string = Samba 4.17.12-Debian box\n")) << global.toStdString();
}

namespace {

// A loaded name that the field's mask would not let in: Samba holds it as it is.
class LoadedNameOutsideTheMask : public ServerFields {
protected:
    QByteArray initialSmbConf() const override
    {
        return "[global]\n   netbios name = FILE_SRV\n   server string = Fixture Server\n[data]\n   path = /tmp\n";
    }
};

} // namespace

TEST_F(LoadedNameOutsideTheMask, ShowsAsLoadedAndOnlyWhatTheUserBringsInIsRuled)
{
    EXPECT_EQ(main->netbiosNameF->text(), "FILE_SRV");
    EXPECT_EQ(stored("netbios name"), "FILE_SRV");
    EXPECT_EQ(rowValue("netbios name"), "FILE_SRV");
    EXPECT_FALSE(main->isDocumentModified());

    // FILE_SRV leaves room for seven more characters. From "a-b c_defghij" the blank and the
    // underscore go first and the cut comes after, leaving A-BCDEF; cutting first would leave only
    // A-BCD.
    const struct {
        const char* name;
        const char* typed;  // at the end, key by key
        const char* pasted; // at the end, after the typed keys
        const char* rowEdit; // the list row's new text, when not empty
        const char* shown;
    } cases[] = {
        {"cursor keys only", "", "", "", "FILE_SRV"},
        {"a typed digit", "2", "", "", "FILE_SRV2"},
        {"a refused underscore and a letter", "_x", "", "", "FILE_SRVX"},
        {"a paste up to 15 characters", "", "a-b c_defghij", "", "FILE_SRVA-BCDEF"},
        {"the list row retyped in lower case", "", "", "file_srv-2", "FILE_SRV-2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts again from the loaded name: first the configuration, then the field
        // filled from it, then the mark cleared so that the refill does not count.
        main->thisConf->Put("global", "netbios name", "FILE_SRV"); // as loaded
        main->populateGlobals();
        main->setDocumentModified(false);
        main->netbiosNameF->setFocus();
        main->netbiosNameF->end(false);
        testing_gui::key(main->netbiosNameF, Qt::Key_Left);
        testing_gui::key(main->netbiosNameF, Qt::Key_End);
        testing_gui::type(main->netbiosNameF, QString::fromUtf8(c.typed));
        if (*c.pasted)
            main->netbiosNameF->insert(QString::fromUtf8(c.pasted));
        // An empty text means that the case has no row edit, not that the row is to be emptied.
        if (*c.rowEdit)
            editRow("netbios name", QString::fromUtf8(c.rowEdit));
        EXPECT_EQ(main->netbiosNameF->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(stored("netbios name"), QString::fromUtf8(c.shown));
        EXPECT_EQ(rowValue("netbios name"), QString::fromUtf8(c.shown));
        // The mark is expected exactly when the name differs from the loaded one, so the case with
        // cursor keys alone must stay unmarked.
        EXPECT_EQ(main->isDocumentModified(), QString::fromUtf8(c.shown) != "FILE_SRV");
    }

    // Saved untouched, the server keeps its name.
    main->thisConf->Put("global", "netbios name", "FILE_SRV");
    // The last case left FILE_SRV-2 behind, so the window is filled again from the restored name
    // before the save.
    main->populateGlobals();
    main->populateServerDetails();
    main->saveSambaConfig();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    const QString global = sections(normalForm(host.smbConf()))["[GLOBAL]"];
    EXPECT_TRUE(global.contains("netbios name = FILE_SRV\n")) << global.toStdString();
}

namespace {

// A configuration that names no server, on a host whose name is longer than a NetBIOS name.
class LongHostName : public ServerFields {
protected:
    void SetUp() override
    {
        // Set before the base set-up, so that the window already finds this host name when it
        // starts.
        host.setHostName("Build-Server-Of-The-Lab.example.org");
        ServerFields::SetUp();
    }
    QByteArray initialSmbConf() const override
    {
        return "[global]\n   server string = Fixture Server\n[data]\n   path = /tmp\n";
    }
};

} // namespace

// The field shows the name clients see; smb.conf gains no name the user did not give, whatever the
// host name's length, and an edit of the field is written.
TEST_F(LongHostName, TheFieldShowsTheHostCutTo15InCapitalsAndOnlyAnEditIsSaved)
{
    // Saves on every call, then reads the name back from the file. Without a "netbios name" line
    // the result is a null string; otherwise the line is cut at its end and the part after " = "
    // returned, such as FILES2.
    const auto savedName = [&] {
        main->saveSambaConfig();
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        const QString global = sections(normalForm(host.smbConf()))["[GLOBAL]"];
        const qsizetype at = global.indexOf("netbios name = ");
        return at < 0 ? QString() : global.mid(at).section(u'\n', 0, 0).section(" = ", 1);
    };
    EXPECT_EQ(main->netbiosNameF->text(), "BUILD-SERVER-OF");
    EXPECT_EQ(stored("netbios name"), "");
    EXPECT_FALSE(main->isDocumentModified());
    EXPECT_EQ(savedName(), "");

    // This name fits the limit uncut, so a save that left out only shortened names would be caught
    // here.
    main->myHostname = "files";
    main->populateGlobals();
    EXPECT_EQ(main->netbiosNameF->text(), "FILES");
    EXPECT_EQ(savedName(), "");

    main->netbiosNameF->setFocus();
    main->netbiosNameF->end(false);
    // One typed key turns the displayed host name into a setting: the whole text FILES2 is saved,
    // not just the added character.
    testing_gui::type(main->netbiosNameF, "2");
    EXPECT_TRUE(main->isDocumentModified());
    EXPECT_EQ(savedName(), "FILES2");
}

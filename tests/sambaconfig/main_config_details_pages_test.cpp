// The details pages through their buttons: page, caption and button states after each click, the
// basic fields mirrored into the share's parameter list, the server page with a [global]-only
// smb.conf, and the homes share's page, which shows no other share's folder.
#include "support/main_window_fixture.h"

#include "platform/page_panel.h"
#include "stores/inidict.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace window_test;

namespace {

// Walks one window from page to page by its buttons and compares what it shows after each action.
// escapeButton and shareRow turn widget state into text, so the tests can compare it with plain
// strings. The steps of the first test share a window, so each starts where the one before ended.
// Ticks and text go into the share's parameter list first, and the tests click shareDetailsButton
// before they look for them in the share's dictionary.
class DetailsPagesWindow : public SambaWindowTest {
protected:
    QString escapeButton() const
    {
        // The first button holding Escape wins, and neither gives an empty string. A step
        // expecting shareDetailsCancelButton1 therefore also proves that shareDetailsCancelButton
        // has given the shortcut up.
        for (QPushButton* b : {main->shareDetailsCancelButton, main->shareDetailsCancelButton1})
            if (b->shortcut() == QKeySequence(Qt::Key_Escape))
                return b->objectName();
        return {};
    }
    QString shareRow(const QString& parameter, int column) const
    {
        // Column 1 holds only a check mark, so it is put into words; any other column number reads
        // the value cell, column 2.
        const int row = rowNamed(*main->advShareConfigList, parameter);
        return column == 1 ? (main->advShareConfigList->cellCheck(row, 1) ? "ticked" : "clear")
                           : main->advShareConfigList->cell(row, 2);
    }
};

class DetailsPagesWindowGlobalOnly : public DetailsPagesWindow {
protected:
    QByteArray initialSmbConf() const override { return "[global]\n   workgroup = WORKGROUP\n"; }
};

} // namespace

TEST_F(DetailsPagesWindow, EachButtonShowsItsPageWithItsCaptionAndButtonStates)
{
    const int music = rowNamed(*main->shareList, "MUSIC");
    // A caption of one space stands for a page without a caption, and selected is -1 when the step
    // leaves no row selected. Page 3 disables the button that opened it, and selecting a share
    // enables it again.
    const struct {
        const char* step;
        std::function<void()> act;
        int page;
        const char* caption;
        bool serverButton;
        bool shareButton;
        const char* escape;
        int selected;
    } steps[] = {
        {"select a share", [&] { main->shareList->setListIndex(music); }, 1, "Shared Drive Details", true, true,
         "shareDetailsCancelButton", music},
        {"Advanced Shared Disk Settings", [&] { main->AdvancedSharedDetailsButton->click(); }, 2, "Server Details",
         true, false, "shareDetailsCancelButton1", music},
        {"Basic Config", [&] { main->shareDetailsCancelButton1->click(); }, 1, "Shared Drive Details", true, true,
         "shareDetailsCancelButton", music},
        {"Cancel", [&] { main->shareDetailsCancelButton->click(); }, 0, " ", true, false, "", -1},
        {"Advanced Server Configuration", [&] { main->AdvancedSettingsButton->click(); }, 3, " ", false, false, "",
         -1},
        {"a share again", [&] { main->shareList->setListIndex(music); }, 1, "Shared Drive Details", true, true,
         "shareDetailsCancelButton", music},
        {"Remove Shared Homes", [&] { main->ManageSharedHomesButton->click(); }, 4, " ", true, false, "", -1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        EXPECT_EQ(main->SharedDriveDetailsPane->value(), s.page);
        EXPECT_EQ(main->sharedDriveDetailsBox->title(), s.caption);
        EXPECT_EQ(main->AdvancedSettingsButton->isEnabled(), s.serverButton);
        EXPECT_EQ(main->AdvancedSharedDetailsButton->isEnabled(), s.shareButton);
        EXPECT_EQ(escapeButton(), s.escape);
        EXPECT_EQ(main->shareList->listIndex(), s.selected);
    }
}

TEST_F(DetailsPagesWindow, BasicFieldsMirrorIntoTheListAndUpdateTakesThem)
{
    main->shareList->setListIndex(rowNamed(*main->shareList, "DOCS"));
    main->setDocumentModified(false);
    main->shareGuestCheckbox->click();
    main->shareReadOnlyCheckbox->click();
    EXPECT_EQ(shareRow("guest ok", 1), "ticked");
    EXPECT_EQ(shareRow("read only", 1), "ticked");
    EXPECT_FALSE(main->isDocumentModified()); // not until Update

    // insert() alone would add the word at the cursor; with everything selected it replaces the
    // old description.
    main->ShareDescriptionField->selectAll();
    main->ShareDescriptionField->insert("Papers");
    EXPECT_EQ(shareRow("comment", 2), "Papers");
    EXPECT_TRUE(main->isDocumentModified());

    main->shareDetailsButton->click();
    const platform::DictionaryRef docs = shareOfRow(*main->shareList, rowNamed(*main->shareList, "DOCS"));
    EXPECT_EQ(docs->text("DOCS/comment"), "Papers");
    EXPECT_EQ(docs->text("DOCS/guest ok"), "yes");
    EXPECT_EQ(docs->text("DOCS/read only"), "yes");
}

TEST_F(DetailsPagesWindow, HomesShowsNoFolderOfTheShareShownBefore)
{
    // MUSIC goes first so that the popup has a folder to lose. With HOMES alone, a popup that was
    // never filled would pass too.
    main->shareList->setListIndex(rowNamed(*main->shareList, "MUSIC"));
    main->shareList->setListIndex(rowNamed(*main->shareList, "HOMES"));
    EXPECT_EQ(main->selectPathMenu->count(), 0);
    EXPECT_FALSE(main->selectPathMenu->isEnabled());
    // Update writes the fields back into the share, which is where a folder left over from MUSIC
    // would end up in HOMES.
    main->shareDetailsButton->click();
    const platform::DictionaryRef homes = shareOfRow(*main->shareList, rowNamed(*main->shareList, "HOMES"));
    EXPECT_NE(homes->text("HOMES/path"), "/srv/music");
}

TEST_F(DetailsPagesWindowGlobalOnly, ServerPageOpensWithoutAnyShare)
{
    EXPECT_EQ(main->shareList->rowCount(), 0);
    // click() does nothing on a disabled button, so the test stops here instead of failing later
    // on the page number.
    ASSERT_TRUE(main->AdvancedSettingsButton->isEnabled());
    main->AdvancedSettingsButton->click();
    EXPECT_EQ(main->SharedDriveDetailsPane->value(), 3);
    // smb.conf sets one parameter, so the rows must come from the parameters Samba offers and not
    // from the file.
    EXPECT_GT(main->advServerConfigList->rowCount(), 100);
}

// The share list of the main window: shares made from folders with their names, and Update with the
// name typed in the share name field, over a configuration read through the real testparm.
#include "support/main_window_fixture.h"

#include "platform/folder_item.h"

#include <QLineEdit>
#include <QPushButton>

#include "platform/page_panel.h"

using namespace window_test;

namespace {

class WindowShares : public SambaWindowTest {
protected:
    void SetUp() override
    {
        SambaWindowTest::SetUp();
        loadAndFill(); // HOMES, MUSIC, DOCS
    }
    QStringList names() const
    {
        QStringList result;
        for (int r = 0; r < main->shareList->rowCount(); ++r)
            result << main->shareList->cell(r, 0);
        return result;
    }
    // Types the name into the share name field and presses Update.
    void update(int row, const QString& typed)
    {
        main->shareList->setListIndex(row);
        main->ShareNameField->setText(typed);
        main->UpdateShareRow();
    }
};

} // namespace

TEST_F(WindowShares, FoldersBecomeSharesWithFreeSafeNames)
{
    const struct {
        const char* folder;
        bool writable;
        const char* share; // nullptr: no share is added
    } cases[] = {
        {"Photographs 2012 archive", false, "PHOTOGRAPHS2"},
        {"My Music (old)", false, "MYMUSICOLD"},
        {"Documents de travail", true, "DOCUMENTSDET"},
        {"Music", false, "MUSIC_1"}, // MUSIC is taken
        {"music", false, "MUSIC_2"},
        {"()", false, nullptr},
        {"Global", false, "GLOBAL_1"}, // the server's own section
        {"new[share]\tx", false, "NEWSHAREX"},
        {"two\nlines", false, nullptr}, // smb.conf cannot hold the path
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const int before = main->shareList->rowCount();
        main->setDocumentModified(false);
        const QString path = host.root() + "/Users/" + QString::fromUtf8(c.folder);
        main->newSharedRW = c.writable;
        main->addShareRow(platform::FolderItem(path));
        EXPECT_FALSE(main->newSharedRW);
        if (!c.share) {
            EXPECT_EQ(main->shareList->rowCount(), before);
            EXPECT_FALSE(main->isDocumentModified());
            continue;
        }
        ASSERT_EQ(main->shareList->rowCount(), before + 1);
        const int row = before;
        const QString name = QString::fromLatin1(c.share);
        EXPECT_EQ(main->shareList->cell(row, 0), name);
        EXPECT_EQ(main->shareList->cell(row, 2), "1");
        EXPECT_EQ(main->shareList->cell(row, 3), c.writable ? "0" : "1");
        EXPECT_EQ(main->shareList->listIndex(), row);
        EXPECT_TRUE(main->isDocumentModified());
        // The new row is the share being edited, rebuilt from its filled parameter list.
        const platform::DictionaryRef share = shareOfRow(*main->shareList, row);
        ASSERT_TRUE(share);
        EXPECT_EQ(main->selectedShareDict, share);
        EXPECT_EQ(share->text(name + "/comment"), QString::fromUtf8(c.folder));
        EXPECT_EQ(share->text(name + "/path"), platform::FolderItem(path).path());
        EXPECT_EQ(share->text(name + "/read only"), c.writable ? "no" : "yes");
        EXPECT_TRUE(share->hasKey(name + "/veto files"));
        EXPECT_EQ(share->text(name + "/myRow"), QString::number(row + 1));
    }

    // A free name is found again once its row is gone.
    main->shareList->removeRow(names().indexOf("MUSIC_1"));
    main->addShareRow(platform::FolderItem(host.root() + "/Users/Music"));
    EXPECT_EQ(names().last(), "MUSIC_1");
}

TEST_F(WindowShares, UpdateTakesTheTypedNameMadeSafeAndFree)
{
    const struct {
        const char* typed;
        const char* shown; // the row's name afterwards
    } cases[] = {
        {"Docs", "Docs"},           // its own name in another letter case: no clash with itself
        {"music", "music_1"},       // another row's name
        {"my[share]", "myshare"},
        {"a/b\nc", "abc"},
        {"  spaced  ", "spaced"},
        {"GLOBAL", "GLOBAL_1"},
        {"", "GLOBAL_1"},           // an empty name changes nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        update(2, QString::fromUtf8(c.typed));
        EXPECT_EQ(names(), (QStringList {"HOMES", "MUSIC", QString::fromUtf8(c.shown)}));
        EXPECT_EQ(main->shareList->listIndex(), 2);
        // The row's dictionary is the one being edited, so a further Update finds its row.
        const platform::DictionaryRef share = shareOfRow(*main->shareList, 2);
        EXPECT_EQ(main->selectedShareDict, share);
        EXPECT_EQ(share->text(QString::fromUtf8(c.shown) + "/myRow"), "3");
        // The pages are refilled from the row, except after an empty name, which changed nothing.
        EXPECT_EQ(main->ShareNameField->text(), *c.typed ? QString::fromUtf8(c.shown) : QString());
        EXPECT_EQ(share->text(QString::fromUtf8(c.shown) + "/path"), "/srv/docs");
    }
}

TEST_F(WindowShares, ATypedNameSambaWouldTakeForAnotherRowsIsMadeFree)
{
    host.writeSmbConf("[global]\n\tworkgroup = WG\n[docs]\n\tpath = /srv/docs\n[my music]\n\tpath = /srv/music\n"
                      "[\xc3\xa9]\n\tpath = /srv/e\n");
    loadAndFill();
    ASSERT_EQ(names(), (QStringList {"DOCS", "MY MUSIC", "\u00e9"}));
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"my  music", "my  music_1"}, // Samba reads a run of blanks as one
        {"MY MUSIC ", "MY MUSIC_1"},
        {"\u00c9", "\u00c9_1"},       // Samba lowers "É" to "é"
        {"my music2", "my music2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        update(0, QString::fromUtf8(c.typed));
        EXPECT_EQ(names(), (QStringList {QString::fromUtf8(c.shown), "MY MUSIC", "\u00e9"}));
    }
}

TEST_F(WindowShares, UpdateReadsTheParameterListAndKeepsWhatItCannotShow)
{
    main->shareList->setListIndex(1); // MUSIC
    ListBoxPopup& list = *main->advShareConfigList;
    list.setCell(rowNamed(list, "path"), 2, "/srv/tunes");
    list.setCellCheck(rowNamed(list, "guest ok"), 1, false);
    main->setDocumentModified(false);
    main->UpdateShareRow();

    EXPECT_EQ(main->shareList->cell(1, 1), "/srv/tunes");
    EXPECT_EQ(main->shareList->cell(1, 2), "0");
    EXPECT_TRUE(main->isDocumentModified());
    const platform::DictionaryRef share = shareOfRow(*main->shareList, 1);
    EXPECT_EQ(share->text("MUSIC/guest ok"), "no");
    EXPECT_EQ(share->text("MUSIC/fruit:metadata"), "stream"); // no row offers it
    EXPECT_EQ(share->text("MUSIC/vfs objects"), "fruit streams_xattr");
    // The refilled list shows the updated values.
    EXPECT_EQ(list.cell(rowNamed(list, "path"), 2), "/srv/tunes");
    EXPECT_FALSE(list.cellCheck(rowNamed(list, "guest ok"), 1));
}

TEST_F(WindowShares, AnEmptyConfigurationLeavesTheListEmptyAndTheHomesButtonToCreate)
{
    main->thisConf = std::make_shared<stores::classINI_FILE>(host.root() + "/private/tmp/empty.conf", false);
    main->setDocumentModified(false);
    main->populateShares();
    EXPECT_EQ(main->shareList->rowCount(), 0);
    EXPECT_EQ(main->ManageSharedHomesButton->text(), "Create Shared Homes");
    EXPECT_FALSE(main->isDocumentModified());
    EXPECT_EQ(main->SharedDriveDetailsPane->value(), 0);
}

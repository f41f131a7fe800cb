// The share list of the main window: shares made from folders with their names, and Update with the
// name typed in the share name field, over a configuration read through the real testparm.
#include "main_window_fixture.h"

#include "platform/folder_item.h"

#include <QLineEdit>
#include <QPushButton>

#include "platform/page_panel.h"

using namespace window_test;

namespace {

class WindowShares : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        loadAndFill(); // HOMES, MUSIC, DOCS
    }
    QStringList names() const
    {
        QStringList result;
        for (int r = 0; r < window->shareList->rowCount(); ++r)
            result << window->shareList->cell(r, 0);
        return result;
    }
    // Types the name into the share name field and presses Update.
    void update(int row, const QString& typed)
    {
        window->shareList->setListIndex(row);
        window->ShareNameField->setText(typed);
        window->UpdateShareRow();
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
        const int before = window->shareList->rowCount();
        window->setDocumentModified(false);
        const QString path = host.root() + "/Users/" + QString::fromUtf8(c.folder);
        window->newSharedRW = c.writable;
        window->addShareRow(platform::FolderItem(path));
        EXPECT_FALSE(window->newSharedRW);
        if (!c.share) {
            EXPECT_EQ(window->shareList->rowCount(), before);
            EXPECT_FALSE(window->isDocumentModified());
            continue;
        }
        ASSERT_EQ(window->shareList->rowCount(), before + 1);
        const int row = before;
        const QString name = QString::fromLatin1(c.share);
        EXPECT_EQ(window->shareList->cell(row, 0), name);
        EXPECT_EQ(window->shareList->cell(row, 2), "1");
        EXPECT_EQ(window->shareList->cell(row, 3), c.writable ? "0" : "1");
        EXPECT_EQ(window->shareList->listIndex(), row);
        EXPECT_TRUE(window->isDocumentModified());
        // The new row is the share being edited, rebuilt from its filled parameter list.
        const platform::DictionaryRef share = shareOfRow(*window->shareList, row);
        ASSERT_TRUE(share);
        EXPECT_EQ(window->selectedShareDict, share);
        EXPECT_EQ(share->text(name + "/comment"), QString::fromUtf8(c.folder));
        EXPECT_EQ(share->text(name + "/path"), platform::FolderItem(path).path());
        EXPECT_EQ(share->text(name + "/read only"), c.writable ? "no" : "yes");
        EXPECT_TRUE(share->hasKey(name + "/veto files"));
        EXPECT_EQ(share->text(name + "/myRow"), QString::number(row + 1));
    }

    // A free name is found again once its row is gone.
    window->shareList->removeRow(names().indexOf("MUSIC_1"));
    window->addShareRow(platform::FolderItem(host.root() + "/Users/Music"));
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
        EXPECT_EQ(window->shareList->listIndex(), 2);
        // The row's dictionary is the one being edited, so a further Update finds its row.
        const platform::DictionaryRef share = shareOfRow(*window->shareList, 2);
        EXPECT_EQ(window->selectedShareDict, share);
        EXPECT_EQ(share->text(QString::fromUtf8(c.shown) + "/myRow"), "3");
        // The pages are refilled from the row, except after an empty name, which changed nothing.
        EXPECT_EQ(window->ShareNameField->text(), *c.typed ? QString::fromUtf8(c.shown) : QString());
        EXPECT_EQ(share->text(QString::fromUtf8(c.shown) + "/path"), "/srv/docs");
    }
}

TEST_F(WindowShares, UpdateReadsTheParameterListAndKeepsWhatItCannotShow)
{
    window->shareList->setListIndex(1); // MUSIC
    ListBoxPopup& list = *window->advShareConfigList;
    list.setCell(rowNamed(list, "path"), 2, "/srv/tunes");
    list.setCellCheck(rowNamed(list, "guest ok"), 1, false);
    window->setDocumentModified(false);
    window->UpdateShareRow();

    EXPECT_EQ(window->shareList->cell(1, 1), "/srv/tunes");
    EXPECT_EQ(window->shareList->cell(1, 2), "0");
    EXPECT_TRUE(window->isDocumentModified());
    const platform::DictionaryRef share = shareOfRow(*window->shareList, 1);
    EXPECT_EQ(share->text("MUSIC/guest ok"), "no");
    EXPECT_EQ(share->text("MUSIC/fruit:metadata"), "stream"); // no row offers it
    EXPECT_EQ(share->text("MUSIC/vfs objects"), "fruit streams_xattr");
    // The refilled list shows the updated values.
    EXPECT_EQ(list.cell(rowNamed(list, "path"), 2), "/srv/tunes");
    EXPECT_FALSE(list.cellCheck(rowNamed(list, "guest ok"), 1));
}

TEST_F(WindowShares, AnEmptyConfigurationLeavesTheListEmptyAndTheHomesButtonToCreate)
{
    window->thisConf = std::make_shared<stores::classINI_FILE>(host.root() + "/private/tmp/empty.conf", false);
    window->setDocumentModified(false);
    window->populateShares();
    EXPECT_EQ(window->shareList->rowCount(), 0);
    EXPECT_EQ(window->ManageSharedHomesButton->text(), "Create Shared Homes");
    EXPECT_FALSE(window->isDocumentModified());
    EXPECT_EQ(window->SharedDriveDetailsPane->value(), 0);
}

// The two places where the user picks a folder in the main window: the share path popup on the basic
// details page, and the choose-folder sheet of "Add new shared drive". Both answered as a user would,
// through the platform's folder-dialog responder; "Show in Finder" caught where the desktop would
// open it.
#include "support/main_window_fixture.h"

#include "platform/event_loop_wait.h"
#include "platform/folder_dialogs.h"
#include "platform/workspace.h"
#include "support/url_recorder.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QUrl>

using namespace window_test;

namespace {

class WindowFolderChoosers : public SambaWindowTest {
protected:
    void SetUp() override
    {
        SambaWindowTest::SetUp();
        loadAndFill(); // HOMES, MUSIC, DOCS; DOCS shown
        main->setSambaInstalled(true);
        QDir(host.root()).mkpath("Users/alice/Music");
        QDir(host.root()).mkpath("Volumes/Data/Projects");
        QFile file(music() + "/notes.txt");
        file.open(QIODevice::WriteOnly);
    }
    void TearDown() override
    {
        platform::setFolderDialogResponder({});
        SambaWindowTest::TearDown();
    }
    QString music() const { return host.root() + "/Users/alice/Music"; }
    QString projects() const { return host.root() + "/Volumes/Data/Projects"; }
    QComboBox& popup() const { return *main->selectPathMenu; }
    QString pathRow() const
    {
        return main->advShareConfigList->cell(rowNamed(*main->advShareConfigList, "path"), 2);
    }
    QStringList rowTexts() const
    {
        QStringList texts;
        for (int i = 0; i < popup().count(); ++i) {
            const bool separator = popup().itemData(i, Qt::AccessibleDescriptionRole).toString() == "separator";
            texts << (separator ? "-" : popup().itemText(i));
        }
        return texts;
    }
    static QImage pixels(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }
    void answerFolders(std::optional<QList<platform::FolderItem>> folders)
    {
        platform::setFolderDialogResponder([folders](const platform::ShownFolderDialog&) { return folders; });
    }
};

} // namespace

TEST_F(WindowFolderChoosers, ThePathPopupShowsTheFolderAndItsCommands)
{
    const QString chooser = "Select a Different Path";
    const struct {
        QString path;
        QStringList rows;
        QString written; // into the "path" row of the parameter list
        bool statusImage;
    } cases[] = {
        {music(), {"Music", "-", chooser, "Show in Finder"}, music(), false},
        {music() + "/notes.txt", {"notes.txt", "-", chooser, "Show in Finder"}, music() + "/notes.txt", false},
        {host.root() + "/Users/alice/Gone", {"Gone", "-", chooser}, host.root() + "/Users/alice/Gone", true},
        {music() + "/", {"", "-", chooser, "Show in Finder"}, music(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        main->buildFileMenuPath(c.path);
        EXPECT_EQ(rowTexts(), c.rows);
        EXPECT_EQ(popup().currentIndex(), 0);
        EXPECT_EQ(main->currentPath, c.path);
        EXPECT_EQ(pathRow(), c.written);
        EXPECT_FALSE(popup().itemIcon(0).isNull());
        EXPECT_EQ(pixels(popup().itemIcon(0)) == pixels(platform::statusPartiallyAvailableIcon()), c.statusImage);
    }
}

TEST_F(WindowFolderChoosers, PicksOfThePathPopup)
{
    UrlRecorder opened;
    main->setDocumentModified(false);
    main->buildFileMenuPath(music());

    // "Show in Finder" opens the folder and returns to the folder row.
    popup().setCurrentIndex(3);
    EXPECT_EQ(opened.urls, QStringList {QUrl::fromLocalFile(music()).toString(QUrl::FullyEncoded)});
    EXPECT_EQ(popup().currentIndex(), 0);

    // Cancelling the chooser leaves the popup as it was.
    answerFolders(std::nullopt);
    popup().setCurrentIndex(2);
    EXPECT_EQ(popup().currentIndex(), 0);
    EXPECT_EQ(main->currentPath, music());
    EXPECT_EQ(pathRow(), music());

    // A chosen folder rebuilds the popup and reaches the "path" row; the share waits for Update.
    const QString shownBefore = main->shareList->cell(2, 1);
    answerFolders(QList<platform::FolderItem> {platform::FolderItem(projects())});
    popup().setCurrentIndex(2);
    EXPECT_EQ(popup().itemText(0), "Projects");
    EXPECT_EQ(popup().currentIndex(), 0);
    EXPECT_EQ(main->currentPath, projects());
    EXPECT_EQ(pathRow(), projects());
    EXPECT_EQ(main->shareList->cell(2, 1), shownBefore);
    EXPECT_FALSE(main->isDocumentModified());
    main->UpdateShareRow();
    EXPECT_EQ(main->shareList->cell(2, 1), projects());

    // "Show in Finder" of a file is offered but opens nothing.
    main->buildFileMenuPath(music() + "/notes.txt");
    popup().setCurrentIndex(3);
    EXPECT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(popup().currentIndex(), 0);
}

TEST_F(WindowFolderChoosers, TheSheetAddsOneChosenFolder)
{
    const struct {
        const char* what;
        std::optional<QList<platform::FolderItem>> chosen;
        QStringList messages;
        int added;
    } cases[] = {
        {"two folders", QList<platform::FolderItem> {platform::FolderItem(music()), platform::FolderItem(projects())},
         {"Please select only one folder…"}, 0},
        {"none: cancelled", std::nullopt, {}, 0},
        {"one folder", QList<platform::FolderItem> {platform::FolderItem(projects())}, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool asked = false;
        platform::setFolderDialogResponder([&](const platform::ShownFolderDialog& shown) {
            asked = true;
            EXPECT_TRUE(shown.severalAllowed);
            EXPECT_EQ(shown.parent, main.data());
            EXPECT_EQ(shown.dialog.windowModality(), Qt::WindowModal);
            return c.chosen;
        });
        messages.clear();
        const int before = main->shareList->rowCount();
        main->AddNewSharedDriveButton->click();
        EXPECT_FALSE(asked); // the sheet does not block the button
        ASSERT_TRUE(platform_test::runEventLoopUntil([&] { return asked; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(messages, c.messages);
        ASSERT_EQ(main->shareList->rowCount(), before + c.added);
        if (c.added) {
            EXPECT_EQ(main->shareList->cell(before, 0), "PROJECTS");
            EXPECT_EQ(main->shareList->cell(before, 1), projects());
            EXPECT_EQ(main->shareList->listIndex(), before);
            EXPECT_EQ(shareOfRow(*main->shareList, before)->text("PROJECTS/read only"), "yes");
        }
    }
}

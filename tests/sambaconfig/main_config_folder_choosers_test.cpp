// The two places where the user picks a folder in the main window: the share path popup on the basic
// details page, and the choose-folder sheet of "Add new shared drive". Both answered as a user would,
// through the platform's folder-dialog responder; "Show in Finder" caught where the desktop would
// open it.
#include "main_window_fixture.h"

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

class WindowFolderChoosers : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        loadAndFill(); // HOMES, MUSIC, DOCS; DOCS shown
        window->setSambaInstalled(true);
        QDir(host.root()).mkpath("Users/alice/Music");
        QDir(host.root()).mkpath("Volumes/Data/Projects");
        QFile file(music() + "/notes.txt");
        file.open(QIODevice::WriteOnly);
    }
    void TearDown() override
    {
        platform::setFolderDialogResponder({});
        MainWindowTest::TearDown();
    }
    QString music() const { return host.root() + "/Users/alice/Music"; }
    QString projects() const { return host.root() + "/Volumes/Data/Projects"; }
    QComboBox& popup() const { return *window->selectPathMenu; }
    QString pathRow() const
    {
        return window->advShareConfigList->cell(rowNamed(*window->advShareConfigList, "path"), 2);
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
        window->buildFileMenuPath(c.path);
        EXPECT_EQ(rowTexts(), c.rows);
        EXPECT_EQ(popup().currentIndex(), 0);
        EXPECT_EQ(window->currentPath, c.path);
        EXPECT_EQ(pathRow(), c.written);
        EXPECT_FALSE(popup().itemIcon(0).isNull());
        EXPECT_EQ(pixels(popup().itemIcon(0)) == pixels(platform::statusPartiallyAvailableIcon()), c.statusImage);
    }
}

TEST_F(WindowFolderChoosers, PicksOfThePathPopup)
{
    UrlRecorder opened;
    window->setDocumentModified(false);
    window->buildFileMenuPath(music());

    // "Show in Finder" opens the folder and returns to the folder row.
    popup().setCurrentIndex(3);
    EXPECT_EQ(opened.urls, QStringList {QUrl::fromLocalFile(music()).toString(QUrl::FullyEncoded)});
    EXPECT_EQ(popup().currentIndex(), 0);

    // Cancelling the chooser leaves the popup as it was.
    answerFolders(std::nullopt);
    popup().setCurrentIndex(2);
    EXPECT_EQ(popup().currentIndex(), 0);
    EXPECT_EQ(window->currentPath, music());
    EXPECT_EQ(pathRow(), music());

    // A chosen folder rebuilds the popup and reaches the "path" row; the share waits for Update.
    const QString shownBefore = window->shareList->cell(2, 1);
    answerFolders(QList<platform::FolderItem> {platform::FolderItem(projects())});
    popup().setCurrentIndex(2);
    EXPECT_EQ(popup().itemText(0), "Projects");
    EXPECT_EQ(popup().currentIndex(), 0);
    EXPECT_EQ(window->currentPath, projects());
    EXPECT_EQ(pathRow(), projects());
    EXPECT_EQ(window->shareList->cell(2, 1), shownBefore);
    EXPECT_FALSE(window->isDocumentModified());
    window->UpdateShareRow();
    EXPECT_EQ(window->shareList->cell(2, 1), projects());

    // "Show in Finder" of a file is offered but opens nothing.
    window->buildFileMenuPath(music() + "/notes.txt");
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
            EXPECT_EQ(shown.parent, window.data());
            EXPECT_EQ(shown.dialog.windowModality(), Qt::WindowModal);
            return c.chosen;
        });
        messages.clear();
        const int before = window->shareList->rowCount();
        window->AddNewSharedDriveButton->click();
        EXPECT_FALSE(asked); // the sheet does not block the button
        ASSERT_TRUE(platform_test::runEventLoopUntil([&] { return asked; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(messages, c.messages);
        ASSERT_EQ(window->shareList->rowCount(), before + c.added);
        if (c.added) {
            EXPECT_EQ(window->shareList->cell(before, 0), "PROJECTS");
            EXPECT_EQ(window->shareList->cell(before, 1), projects());
            EXPECT_EQ(window->shareList->listIndex(), before);
            EXPECT_EQ(shareOfRow(*window->shareList, before)->text("PROJECTS/read only"), "yes");
        }
    }
}

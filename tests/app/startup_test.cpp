// The start-up road: the application's Open event before the main window's start-up sequence, the
// privileged tool's place, the file type.
#include "support/main_window_fixture.h"

#include "mainwindow/donate_plea_window.h"
#include "app/file_types.h"
#include "mainwindow/main_config.h"

using namespace window_test;

namespace {

class StartupTest : public AppShellTest {};

// Checks the state on both sides of raiseOpen(): before it the window exists unopened and the flag
// is down; after it the flag is up, the window is open and the sheet has been shown. Were the
// window to open first, it would find the flag still down and show no sheet.
TEST_F(StartupTest, ApplicationOpensBeforeTheMainWindowReadsTheReminderFlag)
{
    // A fresh domain: the reminder is due, and the main window's start-up sequence shows the sheet.
    Velmo* app = startVelmo();
    ASSERT_EQ(App(), app);
    MainConfig* main = MainConfig::instance();
    EXPECT_FALSE(main->isOpened());
    EXPECT_FALSE(app->donatePlea());
    app->raiseOpen();
    EXPECT_TRUE(app->donatePlea());
    EXPECT_TRUE(main->isOpened());
    EXPECT_EQ(modalWindows, QStringList({"DonatePleaW"}));
    // Showing the sheet does not count as a donation: the preference still reads false.
    EXPECT_EQ(platform::copyAppValue(QStringLiteral("donated")), QVariant(false));
    // The same main window is answered while it is open.
    EXPECT_EQ(MainConfig::instance(), main);
    EXPECT_EQ(app->frontWindow(), main);
}

TEST_F(StartupTest, NoSheetWhenTheReminderIsNotDue)
{
    // The preference has to be in place before the application starts, because Open decides from
    // it whether the reminder is due.
    platform::setAppValue(QStringLiteral("donated"), true);
    platform::appSynchronize();
    Velmo* app = startVelmo();
    app->raiseOpen();
    EXPECT_FALSE(app->donatePlea());
    EXPECT_TRUE(modalWindows.isEmpty());
}

TEST_F(StartupTest, ToolIsNamedInTheBundleWhetherOrNotItExists)
{
    const QString folder = resourcesPath(QStringLiteral("Velmo_wrapper"));
    const QString tool = folder + QStringLiteral("/Velmo_wrapper");
    struct Case {
        const char* name;
        bool makeFolder;
        bool makeTool;
        bool folderOpened;
    };
    // The folder is opened for the user in the middle case alone, where it exists but lacks the
    // tool. With no folder there is nothing to open, and with the tool present no need.
    const Case cases[] = {
        {"folder missing", false, false, false},
        {"folder without the tool", true, false, true},
        {"tool present", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the folder, so nothing made by the case before, or left by an
        // earlier run, decides the result.
        QDir(folder).removeRecursively();
        if (c.makeFolder)
            QDir().mkpath(folder);
        // Opening the file for writing creates it but not its folder, so makeTool needs makeFolder
        // as well. An empty file is enough, as the cases differ only in what exists.
        if (c.makeTool) {
            QFile f(tool);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // The recorder keeps adding to its list, so an address from the previous case would
        // otherwise be counted in this one.
        opened.urls.clear();
        auto app = std::make_unique<Velmo>();
        app->raiseOpen();
        EXPECT_EQ(app->wrapf().path(), tool);
        EXPECT_EQ(opened.urls, c.folderOpened ? QStringList({QUrl::fromLocalFile(folder).toString()}) : QStringList());
    }
}

// Compares addresses, so folders() must answer a reference to one lasting object and not build a
// new one at each call.
TEST_F(StartupTest, FolderFileTypeIsOneObject)
{
    FileTypes::_Initialize();
    const platform::FileType& folders = FileTypes::folders();
    EXPECT_EQ(&folders, &FileTypes::folders());
    EXPECT_EQ(folders.name, QStringLiteral("special/folder"));
    EXPECT_EQ(folders.extensions, QString());
    EXPECT_EQ(folders.macType, QStringLiteral("fold"));
    EXPECT_EQ(folders.macCreator, QStringLiteral("MACS"));
}

TEST_F(StartupTest, CopyFileOrFolderCopiesATreeButNotIntoItself)
{
    QTemporaryDir work;
    QDir(work.path()).mkpath(QStringLiteral("src/sub"));
    for (const char* name : {"src/a.txt", "src/sub/b.txt"}) {
        QFile f(work.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each file holds its own relative path, which lets the copy be told by its content. The
        // file closes at the end of the round, so the bytes are written out before the copy
        // starts.
        f.write(name);
    }
    QDir(work.path()).mkpath(QStringLiteral("dest"));
    const platform::FolderItem source(work.filePath(QStringLiteral("src")));
    // The source lands inside the destination under its own name, src becoming dest/src, and its
    // contents are not poured into dest.
    Velmo::CopyFileOrFolder(source, platform::FolderItem(work.filePath(QStringLiteral("dest"))));
    QFile copied(work.filePath(QStringLiteral("dest/src/sub/b.txt")));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("src/sub/b.txt"));
    EXPECT_TRUE(QFile::exists(work.filePath(QStringLiteral("dest/src/a.txt"))));

    // Into its own subfolder: refused instead of growing forever.
    Velmo::CopyFileOrFolder(source, platform::FolderItem(work.filePath(QStringLiteral("src/sub"))));
    EXPECT_FALSE(QFile::exists(work.filePath(QStringLiteral("src/sub/src"))));
}

} // namespace

// File icons and opening a folder in the file manager, caught where the desktop would open it.
#include "platform/workspace.h"

#include "support/url_recorder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

using namespace platform;

TEST(Workspace, IconsAndOpeningFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("My Folder")));
    QFile file(dir.path() + QStringLiteral("/file.txt"));
    // Opening for writing creates the file, so this item exists without being a folder.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const FolderItem folder(dir.path() + QStringLiteral("/My Folder"));
    const FolderItem plain(file.fileName());
    const FolderItem missing(dir.path() + QStringLiteral("/missing"));

    EXPECT_FALSE(iconForFile(folder).isNull());
    EXPECT_FALSE(iconForFile(plain).isNull());
    // An item that does not exist and one without a path both give a null icon.
    EXPECT_TRUE(iconForFile(missing).isNull());
    EXPECT_TRUE(iconForFile(FolderItem()).isNull());
    EXPECT_FALSE(statusPartiallyAvailableIcon().pixmap(16, 16).isNull());

    // Has to be in place before the first call below, as it catches the addresses that would
    // otherwise go to the desktop.
    UrlRecorder fileManager;
    EXPECT_TRUE(openFolderInFileManager(folder));
    EXPECT_FALSE(openFolderInFileManager(plain));
    EXPECT_FALSE(openFolderInFileManager(missing));
    EXPECT_FALSE(openFolderInFileManager(FolderItem()));
    // A single entry shows that the three refused calls passed nothing on. The address is compared
    // fully encoded, so the space in "My Folder" is %20.
    EXPECT_EQ(fileManager.urls, QStringList {QUrl::fromLocalFile(folder.path()).toString(QUrl::FullyEncoded)});
}

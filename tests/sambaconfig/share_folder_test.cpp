// Which folder a drag onto the share list makes into a share, and what the list tells the user
// meanwhile, over real folders and files.
#include "sambaconfig/share_folder.h"

#include "share_list_texts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sambaconfig;
using namespace share_list_texts;

namespace {

// Checks which dragged items can become a share, first with predicates on bare path strings, then
// with whole drags over a temporary folder tree. dragOf packs each path, and a text if there is
// one, as an entry of its own, so a folder plus a text counts as two items. judgeShareDrag turns
// that into a hint, a folder and a writable flag. The Option key travels inside the drag item, so
// each drag case runs with it up and down.
platform::DragItem dragOf(const QStringList& paths, bool option, const QString& text = {})
{
    QList<platform::DragItem::Entry> entries;
    for (const QString& path : paths)
        entries.append({platform::FolderItem(path), {}});
    if (!text.isEmpty())
        entries.append({platform::FolderItem(), text});
    return platform::DragItem(std::move(entries), option);
}

} // namespace

// The two answers are independent: a path inside a bundle still passes canBeSharePath, which here
// turns down only line feeds and carriage returns, while a tab passes. The bundle test ignores
// letter case, and "/Users/a/package" fails it for want of the dot.
TEST(ShareFolder, BundlesAndLineBreaks)
{
    const struct {
        const char* path;
        bool inBundle;
        bool sharePath;
    } cases[] = {
        {"/Users/a/Documents", false, true},
        {"/Applications/Some.app/Contents", true, true},
        {"/Volumes/X/Stuff.PKG", true, true},
        {"/Volumes/X/Setup.mpkg/Contents", true, true},
        {"/Users/a/my.apple", true, true}, // a plain substring test
        {"/Users/a/package", false, true},
        {"/Users/a/two\nlines", false, false},
        {"/Users/a/carriage\rreturn", false, false},
        {"/Users/a/tab\there", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(isInsideBundle(QString::fromUtf8(c.path)), c.inBundle);
        EXPECT_EQ(canBeSharePath(QString::fromUtf8(c.path)), c.sharePath);
    }
}

TEST(ShareFolder, WhatADragHolds)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    // mkpath also creates the parents, and Some.app/Contents must exist before Info.plist is
    // opened, since QFile creates no folders.
    for (const char* folder : {"Music", "Photos", "Stuff.PKG", "Some.app/Contents/Resources", "two\nlines"})
        ASSERT_TRUE(QDir(root).mkpath(QString::fromUtf8(folder)));
    for (const char* file : {"Some.app/Contents/Info.plist"}) {
        QFile f(root + u'/' + QString::fromUtf8(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // The cases the window's own drag test does not reach; that test drags the common ones.
    const struct {
        const char* what;
        QStringList paths;
        QString text;
        QString hint;   // with the Option key up; down turns the read-only hint into the read/write one
        QString folder; // empty: a drop adds nothing
    } cases[] = {
        {"three folders", {"/Music", "/Photos", "/Stuff.PKG"}, {}, kOnlyOne, {}},
        {"a folder deeper in a bundle", {"/Some.app/Contents/Resources"}, {}, kInBundle, {}},
        {"a file in a bundle shares its folder", {"/Some.app/Contents/Info.plist"}, {}, kReadOnly,
         "/Some.app/Contents"},
        {"a folder with a line break", {"/two\nlines"}, {}, kReadOnly, {}},
        {"a folder and a text", {"/Music"}, "some text", kOnlyOne, {}},
        {"nothing at all", {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        for (const bool option : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1, Option %2").arg(QString::fromUtf8(c.what)).arg(option).toStdString());
            QStringList paths;
            for (const QString& p : c.paths)
                paths << root + p;
            const ShareDrag drag = judgeShareDrag(dragOf(paths, option, c.text), true);
            // Unsuitable contents are answered with a hint and no folder; refusal is a separate
            // result, checked after the loop.
            EXPECT_FALSE(drag.refused);
            EXPECT_EQ(drag.hint, option && c.hint == kReadOnly ? kReadWrite : c.hint);
            // For Info.plist the expected folder is its parent, Some.app/Contents. A default
            // FolderItem has an empty path, which stands for no folder.
            EXPECT_EQ(drag.folder.path(), c.folder.isEmpty() ? QString() : root + c.folder);
            // The flag follows the hint, not the folder: with Option down the line break case is
            // writable although its folder is empty, so the flag alone does not mean that a drop
            // adds a share.
            EXPECT_EQ(drag.writable, option && c.hint == kReadOnly);
        }
    }
    // The same single folder that is otherwise accepted is refused once the second argument is
    // false.
    EXPECT_TRUE(judgeShareDrag(dragOf({root + "/Music"}, false), false).refused);
}

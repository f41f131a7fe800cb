/*
 * Checks how a DragItem is built from mime data or a drop event and then read entry by entry.
 * NextItem() moves forward, rewind() returns to the first entry, and the other calls read the
 * current one. Plain text counts as one entry.
 */
#include "platform/drag_item.h"

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

using namespace platform;

TEST(DragItem, StepsThroughTheDraggedFilesInOrder)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a")), QUrl(QStringLiteral("http://example.org/x")),
                  QUrl::fromLocalFile(QStringLiteral("/tmp/b c"))});
    DragItem item = DragItem::fromMimeData(&data);
    // The web address counts as well, although it is no local file.
    EXPECT_EQ(item.count(), 3);
    EXPECT_TRUE(item.FolderItemAvailable());
    EXPECT_EQ(item.folderItem().path(), QStringLiteral("/tmp/a"));
    ASSERT_TRUE(item.NextItem());
    // On the second entry there is no folder item to give, so its address is read through text().
    EXPECT_FALSE(item.FolderItemAvailable());
    EXPECT_TRUE(item.folderItem().isNull());
    EXPECT_EQ(item.text(), QStringLiteral("http://example.org/x"));
    ASSERT_TRUE(item.NextItem());
    EXPECT_EQ(item.folderItem().path(), QStringLiteral("/tmp/b c"));
    // A failed step must not move past the end, or the folder item read next would be lost.
    EXPECT_FALSE(item.NextItem()); // stays on the last entry
    EXPECT_EQ(item.folderItem().path(), QStringLiteral("/tmp/b c"));
    item.rewind();
    EXPECT_EQ(item.folderItem().path(), QStringLiteral("/tmp/a"));
}

TEST(DragItem, TextAndEmptyDrags)
{
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    DragItem fromText = DragItem::fromMimeData(&text);
    EXPECT_EQ(fromText.count(), 1);
    EXPECT_FALSE(fromText.FolderItemAvailable());
    EXPECT_EQ(fromText.text(), QStringLiteral("hello"));

    // No mime data gives an empty drag, which can still be asked without a check for null.
    DragItem none = DragItem::fromMimeData(nullptr);
    EXPECT_EQ(none.count(), 0);
    EXPECT_FALSE(none.FolderItemAvailable());
    EXPECT_FALSE(none.NextItem());
    EXPECT_TRUE(none.folderItem().isNull());
}

TEST(DragItem, TheOptionKeyIsTheAltKeyOfTheDragEvent)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a"))});
    const struct {
        Qt::KeyboardModifiers modifiers;
        bool option;
    } cases[] = {
        {Qt::NoModifier, false},
        {Qt::AltModifier, true},
        {Qt::AltModifier | Qt::ShiftModifier, true},
        {Qt::ControlModifier, false},
        {Qt::MetaModifier, false},
    };
    for (const auto& c : cases) {
        // The event keeps a pointer to the mime data, so the data is declared outside the loop and
        // outlives each event.
        const QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, c.modifiers);
        const DragItem item = DragItem::fromDropEvent(enter);
        EXPECT_EQ(item.optionKeyDown(), c.option) << int(c.modifiers);
        EXPECT_EQ(item.folderItem().path(), QStringLiteral("/tmp/a"));
    }
}

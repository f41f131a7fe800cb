#pragma once
// What is being dragged onto a control: the framework's drag item. It holds the dragged entries in
// order and stands on one of them at a time; an entry is a folder item (a file or a folder of the file
// system) or something else (a text, say). A drag that carries no entry at all stands on nothing.
// It also tells whether the Option key (Alt here, as for the menu shortcuts) was held when the drag
// event was raised: the state that event carries, not the keyboard's state when the handler asks.

#include "platform/folder_item.h"

#include <QList>
#include <QString>

class QDropEvent;
class QMimeData;

namespace platform {

class DragItem {
public:
    struct Entry {
        FolderItem item; // null for an entry that is no file reference
        QString text;    // what such an entry carries as text
    };

    DragItem() = default;
    explicit DragItem(QList<Entry> entries, bool optionKey = false)
        : m_entries(std::move(entries)), m_optionKey(optionKey)
    {
    }
    // The entries of a drag's data: one per local file address, in order, else one text entry when
    // the data holds text.
    static DragItem fromMimeData(const QMimeData* data);
    // The entries of the event's data and the event's Option key state.
    static DragItem fromDropEvent(const QDropEvent& event);

    bool optionKeyDown() const { return m_optionKey; }

    int count() const { return int(m_entries.size()); }
    // Whether the entry the item stands on is a file reference.
    bool FolderItemAvailable() const;
    // That entry's folder item; null when it is no file reference.
    FolderItem folderItem() const;
    QString text() const;
    // Steps to the next entry; false (staying put) when there is none.
    bool NextItem();
    // Back to the first entry.
    void rewind() { m_index = 0; }

private:
    QList<Entry> m_entries;
    int m_index = 0;
    bool m_optionKey = false;
};

} // namespace platform

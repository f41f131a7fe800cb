/*
 * Reads a drag's mime data into a list of entries and steps through it with an index that starts
 * at 0. Addresses win over text: the text is used only when the data holds no addresses.
 */
#include "platform/drag_item.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace platform {

DragItem DragItem::fromMimeData(const QMimeData* data)
{
    QList<Entry> entries;
    if (!data)
        return DragItem();
    if (data->hasUrls()) {
        for (const QUrl& url : data->urls()) {
            Entry e;
            // An address that is not a local file still becomes an entry, with its whole address
            // as text and a null folder item.
            if (url.isLocalFile())
                e.item = FolderItem(url.toLocalFile());
            else
                e.text = url.toString();
            entries.append(e);
        }
    } else if (data->hasText()) {
        entries.append(Entry{FolderItem(), data->text()});
    }
    return DragItem(std::move(entries));
}

DragItem DragItem::fromDropEvent(const QDropEvent& event)
{
    DragItem item = fromMimeData(event.mimeData());
    item.m_optionKey = event.modifiers().testFlag(Qt::AltModifier);
    return item;
}

bool DragItem::FolderItemAvailable() const
{
    // The bound also covers an empty list, where the index is 0 and the size is 0.
    return m_index < m_entries.size() && !m_entries.at(m_index).item.isNull();
}

FolderItem DragItem::folderItem() const
{
    return m_index < m_entries.size() ? m_entries.at(m_index).item : FolderItem();
}

QString DragItem::text() const
{
    return m_index < m_entries.size() ? m_entries.at(m_index).text : QString();
}

bool DragItem::NextItem()
{
    if (m_index + 1 >= m_entries.size())
        return false;
    ++m_index;
    return true;
}

} // namespace platform

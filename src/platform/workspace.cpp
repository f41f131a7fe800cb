/*
 * Answers icon and folder requests through Qt's icon provider and desktop services, checking the
 * item first, and paints the status dot in code.
 */
#include "platform/workspace.h"

#include <QDesktopServices>
#include <QFileIconProvider>
#include <QPainter>
#include <QPixmap>
#include <QUrl>

namespace platform {

QIcon iconForFile(const FolderItem& item)
{
    if (item.isNull() || !item.exists())
        return {};
    static const QFileIconProvider provider;
    return provider.icon(QFileInfo(item.path()));
}

QIcon statusPartiallyAvailableIcon()
{
    QPixmap dot(16, 16);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0xB0, 0x8A, 0x00));
    painter.setBrush(QColor(0xF5, 0xC2, 0x11));
    // 3.5 + 9 + 3.5 = 16, so the dot is centred in the pixmap.
    painter.drawEllipse(QRectF(3.5, 3.5, 9, 9));
    // Painting must end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(dot);
}

bool openFolderInFileManager(const FolderItem& folder)
{
    if (folder.isNull() || !folder.isFolder())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder.path()));
}

} // namespace platform

// The overlay over the share list: a dimmed cover with a rounded panel and one line of text (the
// loading message at start-up, the drop hints while a folder is dragged over the list).
#include "mainwindow/main_config.h"

#include "platform/anchor_layout.h"
#include "platform/canvas.h"
#include "platform/list_box.h"

#include <algorithm>
#include <cmath>

void MainConfig::placeOverlayOverShareList()
{
    const QRect list = shareList->geometry();
    // The size first, then the place.
    platform::anchors::setGeometry(OverlayCanvas, QRect(OverlayCanvas->x(), OverlayCanvas->y(), list.width(),
                                                        list.height()));
    platform::anchors::setGeometry(OverlayCanvas, list);
}

void MainConfig::OverlayCanvas_Paint(platform::Graphics& g)
{
    const int listWidth = shareList->width();
    const int listHeight = shareList->height();
    g.setForeColor(QColor(0, 0, 0));
    g.setTransparency(50);
    g.fillRect(0, 0, g.width(), g.height());
    g.setTransparency(40);
    g.fillRoundRect(20, 10, listWidth - 40, listHeight - 20, 15, 15);

    QFont font(QStringLiteral("Lucida Sans"));
    font.setPointSizeF(18);
    font.setBold(true);
    g.font() = font;
    g.setTransparency(30);
    g.setForeColor(QColor(0xCC, 0xCC, 0xCC));
    const int h = g.stringHeight(overlayMsg, listWidth - 44);
    // A message wider than the room is shortened with an ellipsis, and centred as drawn: centring its
    // full width would push its start off the canvas.
    const int room = g.width() - 44;
    const int w = std::min(int(std::ceil(double(g.stringWidth(overlayMsg)))), room);
    const int x = (listWidth - w) / 2;
    const int y = (listHeight - h) / 2 + g.textAscent();
    g.drawString(overlayMsg, x, y, room, true);
}

/*
 * Opens the stored address on a left press and restyles the label by changing its own font and
 * palette as the pointer enters and leaves.
 */
#include "app/link_label.h"

#include "platform/show_url.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    // Acts on the press, not the release. A label without an address does nothing.
    if (event->button() == Qt::LeftButton && !m_url.isEmpty())
        platform::showURL(m_url);
    // Accepted for other buttons too, so the press does not travel on to the parent widget.
    event->accept();
}

void LinkLabel::enterEvent(QEnterEvent* event)
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 255));
    setPalette(p);
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event)
{
    QFont f = font();
    f.setUnderline(false);
    setFont(f);
    QPalette p = palette();
    // Black is set outright; the colour from before the hover is not remembered.
    p.setColor(QPalette::WindowText, QColor(0, 0, 0));
    setPalette(p);
    QLabel::leaveEvent(event);
}

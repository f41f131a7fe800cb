/*
 * Paints a filled rounded rectangle with a border; each setter stores its value and schedules a
 * repaint, which reads the stored values.
 */
#include "platform/rounded_rectangle.h"

#include <QPainter>

namespace platform {

RoundRectangle::RoundRectangle(QWidget* parent) : QWidget(parent) {}

void RoundRectangle::setFillColor(const QColor& colour)
{
    m_fill = colour;
    update();
}

void RoundRectangle::setBorderColor(const QColor& colour)
{
    m_border = colour;
    update();
}

void RoundRectangle::setBorderWidth(int pixels)
{
    m_borderWidth = pixels;
    update();
}

void RoundRectangle::setCornerSize(int width, int height)
{
    m_cornerWidth = width;
    m_cornerHeight = height;
    update();
}

void RoundRectangle::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(m_fill);
    painter.setPen(m_borderWidth > 0 ? QPen(m_border, m_borderWidth) : QPen(Qt::NoPen));
    // The pen is centred on the outline, so half its width is kept inside the widget: a border of
    // 3 insets each side by 1.5. The radii are half the stored corner size.
    const qreal inset = m_borderWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_cornerWidth / 2.0,
                            m_cornerHeight / 2.0);
}

} // namespace platform

/*
 * Paints fills, pictures and text through a borrowed QPainter, which must outlive this object.
 * Fills and text take their colour from effectiveColor. Drawing and measuring share m_font and
 * text::forDisplay, so a width is measured on the string that gets drawn.
 */
#include "platform/graphics.h"

#include "platform/text.h"

#include <QFontMetrics>

namespace platform {

Graphics::Graphics(QPainter& painter, int width, int height)
    : m_painter(painter), m_width(width), m_height(height), m_font(painter.font())
{
    // IntersectClip can only narrow a clip the painter already has, never widen it.
    m_painter.setClipRect(0, 0, width, height, Qt::IntersectClip);
}

QColor Graphics::effectiveColor() const
{
    QColor c = m_foreColor;
    // Scales the colour's own alpha: 0.5 at 25 percent gives 0.375. The setter stores any number,
    // so the range is enforced here.
    c.setAlphaF(c.alphaF() * (1.0 - qBound(0.0, m_transparency, 100.0) / 100.0));
    return c;
}

void Graphics::fillRect(int x, int y, int width, int height)
{
    m_painter.fillRect(x, y, width, height, effectiveColor());
}

void Graphics::fillRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight)
{
    m_painter.save();
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(effectiveColor());
    m_painter.setRenderHint(QPainter::Antialiasing);
    // The arcs are given as full diameters, while Qt takes radii.
    m_painter.drawRoundedRect(x, y, width, height, arcWidth / 2.0, arcHeight / 2.0);
    m_painter.restore();
}

void Graphics::drawPicture(const PictureRef& picture, int x, int y)
{
    if (picture)
        m_painter.drawImage(QPoint(x, y), *picture);
}

void Graphics::drawString(const QString& text, int x, int y, int wrapWidth, bool condense)
{
    const QString shown = text::forDisplay(text);
    m_painter.save();
    m_painter.setFont(m_font);
    m_painter.setPen(effectiveColor());
    const QFontMetrics metrics(m_font);
    if (wrapWidth > 0 && condense) {
        m_painter.drawText(QPoint(x, y), metrics.elidedText(shown, Qt::ElideRight, wrapWidth));
    } else if (wrapWidth > 0) {
        // A box is placed by its top, not its baseline: y 20 with an ascent of 12 starts at 8. The
        // huge height leaves room for the wrapped lines.
        const QRect box(x, y - metrics.ascent(), wrapWidth, 1 << 20);
        m_painter.drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, shown);
    } else {
        m_painter.drawText(QPoint(x, y), shown);
    }
    m_painter.restore();
}

int Graphics::stringWidth(const QString& text) const
{
    return QFontMetrics(m_font).horizontalAdvance(text::forDisplay(text));
}

int Graphics::stringHeight(const QString& text, int wrapWidth) const
{
    const QFontMetrics metrics(m_font);
    if (wrapWidth <= 0)
        return metrics.height();
    return metrics.boundingRect(QRect(0, 0, wrapWidth, 1 << 20), Qt::TextWordWrap, text::forDisplay(text)).height();
}

int Graphics::textAscent() const
{
    return QFontMetrics(m_font).ascent();
}

} // namespace platform

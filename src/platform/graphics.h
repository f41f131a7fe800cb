#pragma once
// The drawing surface handed to paint events: a painter whose origin is the top-left corner of the
// area being painted (a control or one list cell), with the area's size. The framework's text drawing
// puts y on the text's baseline; drawString does the same.

#include "platform/picture.h"

#include <QColor>
#include <QFont>
#include <QPainter>

namespace platform {

class Graphics {
public:
    // painter draws in coordinates whose (0, 0) is the area's top-left corner; width and height are
    // the area's size. Drawing is clipped to the area.
    Graphics(QPainter& painter, int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    QPainter& painter() { return m_painter; }

    // The colour of fills and text; transparency in percent (0 opaque, 100 invisible).
    void setForeColor(const QColor& color) { m_foreColor = color; }
    QColor foreColor() const { return m_foreColor; }
    void setTransparency(double percent) { m_transparency = percent; }
    QFont& font() { return m_font; }

    void fillRect(int x, int y, int width, int height);
    void fillRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight);
    // The picture at (x, y) in its own size, unscaled; nothing for a null picture.
    void drawPicture(const PictureRef& picture, int x, int y);
    // Text on one line with its baseline at y. With wrapWidth > 0 and condense, the text is shortened
    // with an ellipsis when it is wider than wrapWidth; without condense it wraps at wrapWidth.
    void drawString(const QString& text, int x, int y, int wrapWidth = 0, bool condense = false);

    int stringWidth(const QString& text) const;
    // The height of the text wrapped at wrapWidth (one line when wrapWidth is 0).
    int stringHeight(const QString& text, int wrapWidth) const;
    int textAscent() const;

private:
    QColor effectiveColor() const;

    QPainter& m_painter;
    int m_width;
    int m_height;
    QColor m_foreColor{Qt::black};
    double m_transparency = 0;
    QFont m_font;
};

} // namespace platform

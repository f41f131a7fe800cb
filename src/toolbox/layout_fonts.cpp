/*
 * Derives its fonts from the application's font at the time of the call, by scaling the point
 * size.
 */
#include "toolbox/layout_fonts.h"

#include <QApplication>

namespace toolbox::fonts {

namespace {
constexpr double kMacSystemPoints = 13.0;
constexpr double kSmallFactor = 0.85;
} // namespace

QFont system(double macPoints)
{
    QFont font = QApplication::font();
    // Qt reports a point size of -1 for a font sized in pixels; such a font is returned unscaled.
    if (macPoints > 0 && font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * macPoints / kMacSystemPoints);
    return font;
}

QFont smallSystem()
{
    QFont font = QApplication::font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * kSmallFactor);
    return font;
}

} // namespace toolbox::fonts

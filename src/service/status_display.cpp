/*
 * Turns the service flags into a light and a switch caption, and paints that light. The choice and
 * the drawing meet only in the StatusLight value.
 */
#include "service/status_display.h"

#include "toolbox/translation_strings.h"

#include <QPainter>
#include <QRadialGradient>

namespace service {

StatusDisplay statusDisplay(bool sambaInstalled, bool sambaProperly, bool sambaPresent, bool sambaRunning)
{
    if (!sambaInstalled || !sambaProperly || !sambaPresent)
        return {StatusLight::Grey, translationStrings::Install()};
    if (sambaRunning)
        return {StatusLight::Green, translationStrings::Stop()};
    return {StatusLight::Red, translationStrings::Start()};
}

void drawStatusLight(QPainter& painter, const QRect& area, StatusLight light)
{
    QColor colour(0x9a, 0x9a, 0x9a);
    if (light == StatusLight::Green)
        colour = QColor(0x2e, 0xb8, 0x3c);
    else if (light == StatusLight::Red)
        colour = QColor(0xd9, 0x33, 0x2b);
    // The inset keeps the outline, which reaches half a unit past the ellipse, inside the area: a
    // 16 wide area gives a 13 wide lamp.
    const QRectF lamp = QRectF(area).adjusted(1.5, 1.5, -1.5, -1.5);
    // Sets the bright spot up and left of the middle, by 2.6 for a 13 wide lamp.
    QRadialGradient shine(lamp.center() - QPointF(lamp.width() / 5, lamp.height() / 5), lamp.width() / 1.6);
    shine.setColorAt(0, colour.lighter(160));
    shine.setColorAt(1, colour);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour.darker(150), 1));
    painter.setBrush(shine);
    painter.drawEllipse(lamp);
    painter.restore();
}

} // namespace service

#pragma once
// What the status light and the service switch show for the service flags.

#include <QString>

class QPainter;
class QRect;

namespace service {

enum class StatusLight { Grey, Green, Red };

struct StatusDisplay {
    StatusLight light;
    QString switchCaption; // "Install", "Stop" or "Start"
};

// Grey and "Install" unless testparm is present and in the program's layout and the job file is in
// place (even while Samba runs); otherwise green and "Stop" while Samba runs, red and "Start" when not.
StatusDisplay statusDisplay(bool sambaInstalled, bool sambaProperly, bool sambaPresent, bool sambaRunning);

// Draws the light: a round lamp of the light's colour filling `area`.
void drawStatusLight(QPainter& painter, const QRect& area, StatusLight light);

} // namespace service

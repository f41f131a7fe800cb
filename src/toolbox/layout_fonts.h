#pragma once
// The layout's font names on this platform (docs/mainwindow.md): "System" is the application's
// standard font; "SmallSystem" (also spelt "smallSystem") is that font at 85 % of its size, as the
// Mac's small system font (11 points) stands to its system font (13 points); a size given in the
// layout is in the Mac's points and is scaled by the same rule (System 10 is 10/13 of the standard
// size).

#include <QFont>

namespace toolbox::fonts {

// The standard font; with macPoints > 0, at that Mac size scaled to this platform.
QFont system(double macPoints = 0);
// The small system font.
QFont smallSystem();

} // namespace toolbox::fonts

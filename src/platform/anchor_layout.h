#pragma once
// Control placement in the framework's manner: every control is given its place in window coordinates
// (left and top measured from the window's content corner, also for a control that sits inside a
// group box, a page or a canvas) and locks on its edges.
//
// A locked edge keeps its distance to the same edge of the control's container while the container
// changes size: with both left and right (or top and bottom) locked the control stretches, with only
// the right (or bottom) it moves, with neither it keeps its place on that axis. The container is the
// control's parent widget; a control moves with its container, so a container that keeps its size keeps
// all its controls in place.
//
// The layout works by differences, as the framework's did: when a container's size changes by (dw, dh),
// each of its locked controls is moved or stretched by that much from where it is now. A control that
// the program moved or sized meanwhile goes on from its new place. Sizes never go below zero; a control
// that was squeezed gets its size back when its container grows again.

#include <QRect>

class QWidget;

namespace platform {

enum AnchorEdge : int {
    AnchorNone = 0,
    AnchorLeft = 1,
    AnchorTop = 2,
    AnchorRight = 4,
    AnchorBottom = 8,
};
using Anchors = int;

namespace anchors {

// Places control, a child of its container widget, at windowRect (coordinates of window, an ancestor)
// and gives it the locks. The container starts following its size from now on.
void place(QWidget* control, const QWidget* window, const QRect& windowRect, Anchors locks);

// The control's rectangle in window coordinates.
QRect windowRect(const QWidget* control, const QWidget* window);

// Moves and sizes the control to windowRect (window coordinates); its own locked controls follow.
void setWindowRect(QWidget* control, const QWidget* window, const QRect& windowRect);

// Sets the control's geometry in its parent's coordinates; its own locked controls follow at once,
// also while it is hidden (the toolkit would tell a hidden widget of its new size only when shown).
void setGeometry(QWidget* control, const QRect& localRect);

Anchors locksOf(const QWidget* control);

// Lays out container's locked controls for its present size. Containers call it from their resize
// handling; a container that the layout already follows needs no call.
void follow(QWidget* container);

} // namespace anchors
} // namespace platform

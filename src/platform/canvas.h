#pragma once
// The framework's canvas: a control that its owner (or a subclass) draws in its Paint event, with the
// control events (control_events.h). Its background is erased before each paint.

#include "platform/control_events.h"
#include "platform/graphics.h"

#include <QWidget>

#include <functional>

namespace platform {

class Canvas : public ControlEvents<QWidget> {
public:
    explicit Canvas(QWidget* parent = nullptr);

    // Repaints at the next pass of the event loop.
    void invalidate() { update(); }
    // Repaints the whole canvas at once, before returning.
    void refreshNow() { repaint(); }

    std::function<void(Graphics& g)> onPaint;

protected:
    virtual void paint(Graphics& g);
    void paintEvent(QPaintEvent* event) override;
};

} // namespace platform

/*
 * Hands each Qt paint event to paint() as a Graphics over a QPainter, which calls onPaint when
 * set.
 */
#include "platform/canvas.h"

#include <QPainter>

namespace platform {

Canvas::Canvas(QWidget* parent) : ControlEvents<QWidget>(parent)
{
    setAutoFillBackground(true);
}

void Canvas::paint(Graphics& g)
{
    if (onPaint)
        onPaint(g);
}

void Canvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Graphics g(painter, width(), height());
    paint(g);
}

} // namespace platform

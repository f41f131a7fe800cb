/*
 * Draws the backdrop unscaled from the top left corner, or nothing without one, and reports
 * left-button presses.
 */
#include "toolbox/picture_canvas.h"

#include <QMouseEvent>
#include <QPainter>

PictureCanvas::PictureCanvas(QWidget* parent, platform::PictureRef backdrop)
    : QWidget(parent), m_backdrop(std::move(backdrop))
{
    setFocusPolicy(Qt::NoFocus);
}

void PictureCanvas::paintEvent(QPaintEvent*)
{
    if (!m_backdrop)
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), *m_backdrop);
}

void PictureCanvas::mousePressEvent(QMouseEvent* event)
{
    if (onMouseDown && event->button() == Qt::LeftButton)
        onMouseDown();
    // Accepted for every button, so Qt does not pass the press on to the parent widget.
    event->accept();
}

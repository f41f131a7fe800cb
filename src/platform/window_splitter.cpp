/*
 * Turns mouse drags on the bar into new geometries for the controls on both sides. A left press
 * records where in the bar it was grabbed, each move hands the wanted top to moveTo, and a release
 * ends the drag. The controls are held through QPointer, so one deleted elsewhere is skipped.
 */
#include "platform/window_splitter.h"

#include "platform/anchor_layout.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace platform {

namespace {

// The controls of a side that have not been deleted since they were added.
QList<QWidget*> stillAlive(const QList<QPointer<QWidget>>& controls)
{
    QList<QWidget*> list;
    for (const auto& c : controls)
        if (c)
            list.append(c);
    return list;
}

} // namespace

WindowSplitter::WindowSplitter(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::SplitVCursor);
    setFocusPolicy(Qt::NoFocus);
}

void WindowSplitter::addControl(QWidget* control, bool before)
{
    if (!control)
        return;
    (before ? m_before : m_after).append(control);
}

QList<QWidget*> WindowSplitter::controlsBefore() const
{
    return stillAlive(m_before);
}

QList<QWidget*> WindowSplitter::controlsAfter() const
{
    return stillAlive(m_after);
}

int WindowSplitter::lowestPosition() const
{
    return m_minBefore;
}

int WindowSplitter::highestPosition() const
{
    // In a container 300 high with 80 kept below and a bar 8 high, the result is 300 - 80 - 8 =
    // 212.
    const int containerHeight = parentWidget() ? parentWidget()->height() : 0;
    return containerHeight - m_minAfter - height();
}

void WindowSplitter::moveTo(int top)
{
    const int low = lowestPosition();
    const int high = highestPosition();
    // std::clamp is undefined when low exceeds high, so this return must come before it.
    if (low > high)
        return;
    const int target = std::clamp(top, low, high);
    // With the bar at 100 and high at 212, moveTo(250) gives target 212 and delta 112.
    const int delta = target - y();
    if (delta == 0)
        return;
    for (QWidget* c : controlsBefore()) {
        const QRect g = c->geometry();
        anchors::setGeometry(c, QRect(g.x(), g.y(), g.width(), std::max(0, g.height() + delta)));
    }
    for (QWidget* c : controlsAfter()) {
        const QRect g = c->geometry();
        anchors::setGeometry(c, QRect(g.x(), g.y() + delta, g.width(), std::max(0, g.height() - delta)));
    }
    move(x(), target);
}

void WindowSplitter::paintEvent(QPaintEvent*)
{
    // A thin line across the middle with a small grip at its centre.
    QPainter p(this);
    const QColor line = palette().color(QPalette::Mid);
    const int mid = height() / 2;
    p.setPen(line);
    p.drawLine(0, mid, width() - 1, mid);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::Dark));
    const int cx = width() / 2;
    for (int i = -1; i <= 1; ++i)
        p.drawEllipse(QPoint(cx + i * 6, mid), 1, 1);
}

void WindowSplitter::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_grabOffset = int(event->position().y());
    event->accept();
}

void WindowSplitter::mouseMoveEvent(QMouseEvent* event)
{
    if (m_grabOffset < 0 || !parentWidget()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // The bar moves under the pointer, so the position is taken in the container's coordinates:
    // grabbed at 3, with the pointer at 150, its top goes to 147.
    const QPoint inContainer = mapToParent(event->position().toPoint());
    moveTo(inContainer.y() - m_grabOffset);
    event->accept();
}

void WindowSplitter::mouseReleaseEvent(QMouseEvent* event)
{
    // -1 means no drag is under way; the release of any button sets it.
    m_grabOffset = -1;
    QWidget::mouseReleaseEvent(event);
}

} // namespace platform

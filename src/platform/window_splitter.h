#pragma once
// The splitter bar: a horizontal bar that the user drags up and down to share the height of its
// container between the controls above it (the area before) and those below it (the area after).
//
// Dragging the bar by d pixels makes each control before it d pixels higher (its bottom edge follows
// the bar) and moves the top edge of each control after it by d (its bottom edge stays). The area
// before is the height from the container's top to the bar, the area after the height from the bar to
// the container's bottom; the bar is never moved so that either becomes smaller than its minimum.
// The bar moves live while it is dragged. It docks nowhere.

#include <QList>
#include <QPointer>
#include <QWidget>

namespace platform {

class WindowSplitter : public QWidget {
    Q_OBJECT
public:
    explicit WindowSplitter(QWidget* parent = nullptr);

    // Manages control as lying before (above, before = true) or after (below) the bar. The control
    // must have the bar's container as its parent.
    void addControl(QWidget* control, bool before);
    QList<QWidget*> controlsBefore() const;
    QList<QWidget*> controlsAfter() const;

    int minBeforeArea() const { return m_minBefore; }
    void setMinBeforeArea(int pixels) { m_minBefore = pixels; }
    int minAfterArea() const { return m_minAfter; }
    void setMinAfterArea(int pixels) { m_minAfter = pixels; }

    // The bar's top, in its container's coordinates, and the range the minimum areas allow it.
    int position() const { return y(); }
    int lowestPosition() const;
    int highestPosition() const;
    // Moves the bar's top to the position, kept within the allowed range, and the managed controls
    // with it. Nothing moves when the container is too small for both minimum areas.
    void moveTo(int top);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QList<QPointer<QWidget>> m_before;
    QList<QPointer<QWidget>> m_after;
    int m_minBefore = 60;
    int m_minAfter = 80;
    int m_grabOffset = -1;
};

} // namespace platform

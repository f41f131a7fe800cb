#pragma once
// The framework's mouse and open events for a control built on a Qt widget class.
//
// Open is raised once, when the control is first shown (its window opens). MouseDown is raised on a
// press of the left button; only when it answers True do the following MouseDrag (pointer moved with
// the button held, wherever it is) and MouseUp (the release, wherever it is) reach the control.
// MouseEnter and MouseExit follow the pointer. Coordinates are the control's own.
//
// A control class overrides the protected virtuals; the owner sets the on... handlers, which the
// virtuals' default implementations call.

#include <QEnterEvent>
#include <QMouseEvent>
#include <QShowEvent>

#include <functional>

namespace platform {

template <class QtWidget>
class ControlEvents : public QtWidget {
public:
    using QtWidget::QtWidget;

    std::function<void()> onOpen;
    std::function<void()> onMouseEnter;
    std::function<void()> onMouseExit;
    std::function<bool(int x, int y)> onMouseDown;
    std::function<void(int x, int y)> onMouseDrag;
    std::function<void(int x, int y)> onMouseUp;

    bool isOpen() const { return m_opened; }

protected:
    virtual void open()
    {
        if (onOpen)
            onOpen();
    }
    virtual void mouseEnter()
    {
        if (onMouseEnter)
            onMouseEnter();
    }
    virtual void mouseExit()
    {
        if (onMouseExit)
            onMouseExit();
    }
    virtual bool mouseDown(int x, int y) { return onMouseDown && onMouseDown(x, y); }
    virtual void mouseDrag(int x, int y)
    {
        if (onMouseDrag)
            onMouseDrag(x, y);
    }
    virtual void mouseUp(int x, int y)
    {
        if (onMouseUp)
            onMouseUp(x, y);
    }

    void showEvent(QShowEvent* event) override
    {
        QtWidget::showEvent(event);
        if (!m_opened) {
            m_opened = true;
            open();
        }
    }
    void enterEvent(QEnterEvent* event) override
    {
        QtWidget::enterEvent(event);
        mouseEnter();
    }
    void leaveEvent(QEvent* event) override
    {
        QtWidget::leaveEvent(event);
        mouseExit();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) {
            QtWidget::mousePressEvent(event);
            return;
        }
        const QPoint p = event->position().toPoint();
        m_tracking = mouseDown(p.x(), p.y());
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_tracking && (event->buttons() & Qt::LeftButton)) {
            const QPoint p = event->position().toPoint();
            mouseDrag(p.x(), p.y());
        }
        QtWidget::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && m_tracking) {
            m_tracking = false;
            const QPoint p = event->position().toPoint();
            mouseUp(p.x(), p.y());
            event->accept();
            return;
        }
        QtWidget::mouseReleaseEvent(event);
    }

private:
    bool m_opened = false;
    bool m_tracking = false;
};

} // namespace platform

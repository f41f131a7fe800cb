/*
 * Keeps controls at their locked distances when their container changes size. place() stores the
 * locks as a property on the control and registers it with the container's ContainerState, a child
 * object that filters the container's resize events. A size change runs follow(), which shifts or
 * stretches each entry by the difference and applies it through setGeometry(); that in turn calls
 * follow() on the control, so nested containers are laid out from the outside in.
 */
#include "platform/anchor_layout.h"

#include <QEvent>
#include <algorithm>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace platform::anchors {

namespace {

const char* const kStateName = "platform.anchorState";
const char* const kLocksProperty = "platform.anchors";

// Where the layout keeps a control: its place as the locks make it, which may hold a negative size
// while the container is smaller than the control's locked span, and what was last given to the widget.
struct Entry {
    QPointer<QWidget> control;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // Kept apart from the four numbers above because it is clamped at zero; a widget geometry that
    // differs from it means the program moved the control.
    QRect lastSet;
};

// One per container that has locked controls: follows the container's size.
class ContainerState : public QObject {
public:
    // Being a child of the container, the state is deleted with it. The size taken here is the
    // base for the first difference.
    explicit ContainerState(QWidget* container) : QObject(container), m_container(container), m_size(container->size())
    {
        setObjectName(QString::fromLatin1(kStateName));
        container->installEventFilter(this);
    }

    void add(QWidget* control)
    {
        // A control placed a second time reuses its entry; a duplicate would apply each size
        // change twice.
        for (Entry& e : m_entries) {
            if (e.control == control) {
                remember(e);
                return;
            }
        }
        Entry e;
        e.control = control;
        remember(e);
        m_entries.append(e);
    }

    void follow()
    {
        const QSize size = m_container->size();
        // The same resize can arrive twice, by a direct call and by the Resize event; the second
        // finds no difference and moves nothing.
        if (size == m_size)
            return;
        const int dw = size.width() - m_size.width();
        const int dh = size.height() - m_size.height();
        // Stored before the loop, so a nested call for the same size returns at once instead of
        // applying the difference again.
        m_size = size;
        for (Entry& e : m_entries) {
            QWidget* control = e.control;
            // Skips controls that were deleted or moved to another parent; their entries stay in
            // the list.
            if (!control || control->parentWidget() != m_container)
                continue;
            if (control->geometry() != e.lastSet)
                remember(e); // the program moved it: go on from there
            const Anchors locks = locksOf(control);
            if ((locks & AnchorLeft) && (locks & AnchorRight))
                e.width += dw;
            else if (locks & AnchorRight)
                e.left += dw;
            if ((locks & AnchorTop) && (locks & AnchorBottom))
                e.height += dh;
            else if (locks & AnchorBottom)
                e.top += dh;
            // Only the widget's rectangle is clamped. A width of 100 in a container that shrinks
            // by 150 is kept as -50 and shown as 0; growing by 150 brings back 100.
            e.lastSet = QRect(e.left, e.top, std::max(0, e.width), std::max(0, e.height));
            setGeometry(control, e.lastSet);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_container && event->type() == QEvent::Resize)
            follow();
        // The event is only observed, so the container still handles it itself.
        return false;
    }

private:
    static void remember(Entry& e)
    {
        const QRect g = e.control->geometry();
        e.left = g.x();
        e.top = g.y();
        e.width = g.width();
        e.height = g.height();
        e.lastSet = g;
    }

    QWidget* m_container;
    QSize m_size;
    QList<Entry> m_entries;
};

ContainerState* stateOf(const QWidget* container)
{
    // Searching direct children only keeps a nested container's state from being taken for this
    // one's.
    return container->findChild<ContainerState*>(QString::fromLatin1(kStateName), Qt::FindDirectChildrenOnly);
}

QPoint originIn(const QWidget* widget, const QWidget* window)
{
    if (!widget || widget == window)
        return QPoint(0, 0);
    return widget->mapTo(window, QPoint(0, 0));
}

} // namespace

void place(QWidget* control, const QWidget* window, const QRect& windowRect, Anchors locks)
{
    control->setProperty(kLocksProperty, locks);
    setWindowRect(control, window, windowRect);
    QWidget* container = control->parentWidget();
    if (!container)
        return;
    ContainerState* state = stateOf(container);
    if (!state)
        state = new ContainerState(container);
    state->add(control);
}

QRect windowRect(const QWidget* control, const QWidget* window)
{
    return QRect(originIn(control, window), control->size());
}

void setWindowRect(QWidget* control, const QWidget* window, const QRect& rect)
{
    // The parent's origin in the window is subtracted: with the parent at (20, 30), a window
    // position of (50, 70) becomes (30, 40) locally.
    const QPoint origin = originIn(control->parentWidget(), window);
    setGeometry(control, rect.translated(-origin));
}

void setGeometry(QWidget* control, const QRect& localRect)
{
    control->setGeometry(localRect);
    follow(control);
}

Anchors locksOf(const QWidget* control)
{
    return control->property(kLocksProperty).toInt();
}

void follow(QWidget* container)
{
    if (ContainerState* state = stateOf(container))
        state->follow();
}

} // namespace platform::anchors

#pragma once
// Mouse and key events sent straight to a widget, as the user's would arrive, for tests on the
// offscreen platform. Positions are in the widget's own coordinates.

#include <QApplication>
#include <QEnterEvent>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>

namespace testing_gui {

inline void sendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void press(QWidget* widget, QPoint pos)
{
    sendMouse(widget, QEvent::MouseButtonPress, pos, Qt::LeftButton);
}

inline void drag(QWidget* widget, QPoint pos)
{
    sendMouse(widget, QEvent::MouseMove, pos, Qt::LeftButton);
}

inline void release(QWidget* widget, QPoint pos)
{
    sendMouse(widget, QEvent::MouseButtonRelease, pos, Qt::NoButton);
}

inline void click(QWidget* widget, QPoint pos)
{
    press(widget, pos);
    release(widget, pos);
}

inline void enter(QWidget* widget)
{
    QEnterEvent event(QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)), widget->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(widget, &event);
}

inline void leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

inline void key(QWidget* widget, int key, const QString& text = {})
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &event);
}

// Types the text key by key, as the keyboard would.
inline void type(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        key(widget, c.toUpper().unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown), QString(c));
}

// Types into the cell editor the view has open, replacing its text, and presses Return; the view
// commits from its event loop. False when no editor is open.
inline bool commitCellEdit(QAbstractItemView* view, const QString& text)
{
    QApplication::processEvents();
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    if (!editor)
        return false;
    editor->setText(text);
    key(editor, Qt::Key_Return);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

} // namespace testing_gui

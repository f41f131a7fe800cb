/*
 * Chooses by key code first, so the named keys give one fixed character whatever text, or none,
 * the event itself carries.
 */
#include "platform/key_text.h"

#include <QKeyEvent>

namespace platform {

QString keyText(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Backspace:
        return QStringLiteral("\x08");
    case Qt::Key_Delete:
        return QStringLiteral("\x7f");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    default:
        return event.text();
    }
}

} // namespace platform

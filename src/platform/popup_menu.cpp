/*
 * Builds a fresh QMenu from the items on each call, runs it in a nested event loop and maps the
 * chosen action back to its item by position. An installed responder is queued before that loop
 * starts and so answers from inside it.
 */
#include "platform/popup_menu.h"

#include "platform/system_log.h"
#include "platform/text.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace platform {

namespace {

PopupMenuResponder& responder()
{
    static PopupMenuResponder installed;
    return installed;
}

bool noUserCanAnswer()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

} // namespace

void setPopupMenuResponder(PopupMenuResponder r)
{
    responder() = std::move(r);
}

void PopupMenu::append(const QString& text, const Variant& tag)
{
    m_items.append({text, tag});
}

std::optional<PopupMenu::Item> PopupMenu::popUp(const QPoint& screenPosition, QWidget* parent) const
{
    if (!responder() && noUserCanAnswer()) {
        systemLog(kLogWarning, QStringLiteral("A popup menu was closed unanswered: no user on this display."));
        return std::nullopt;
    }
    QMenu menu(parent);
    QList<QAction*> actions;
    for (const Item& item : m_items) {
        // The texts are the program's values, not captions: "&" is shown as it stands.
        QString caption = text::forDisplay(item.text);
        // "Cut & Paste" is passed as "Cut && Paste"; a single "&" would mark a keyboard shortcut.
        actions.append(menu.addAction(caption.replace('&', QStringLiteral("&&"))));
    }
    if (responder()) {
        QPointer<QMenu> open(&menu);
        // A copy, so the responder may replace or remove itself while it runs.
        const PopupMenuResponder answer = responder();
        QTimer::singleShot(0, &menu, [this, open, answer, actions, screenPosition] {
            const std::optional<int> choice = answer(*this, screenPosition);
            if (!open)
                return;
            if (choice && *choice >= 0 && *choice < actions.size()) {
                // Chosen the way a user chooses with the keyboard, so the menu itself reports it.
                open->setActiveAction(actions.at(*choice));
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QCoreApplication::sendEvent(open, &enter);
            }
            // Enter normally has closed the menu already; this ends it when the choice was none or
            // out of range.
            if (open)
                open->close();
        });
    }
    QAction* chosen = menu.exec(screenPosition);
    // A menu dismissed without a choice yields a null action, which is not in the list, so the
    // index is -1.
    const qsizetype index = actions.indexOf(chosen);
    if (index < 0)
        return std::nullopt;
    return m_items.at(index);
}

} // namespace platform

#pragma once
// A popup menu built at run time: items made from texts, appended in order, popped up at a point of
// the screen; popping up waits until the menu closes and gives back the chosen item or none.
//
// Tests script the user's choice with a process-wide responder: the menu is still built and popped
// up for real, and the responder, called while it is open, picks an item by index or none. On the
// offscreen platform a menu without a responder closes at once without a choice, so that no test can
// wait for a user who is not there.

#include "platform/variant.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace platform {

class PopupMenu {
public:
    struct Item {
        QString text;
        Variant tag;
    };

    void append(const QString& text, const Variant& tag = {});
    const QList<Item>& items() const { return m_items; }
    int count() const { return int(m_items.size()); }

    // Shows the menu with its top-left corner at the screen point and returns the chosen item, or
    // nullopt when the menu was closed without a choice. parent, when given, owns the menu while open.
    std::optional<Item> popUp(const QPoint& screenPosition, QWidget* parent = nullptr) const;

private:
    QList<Item> m_items;
};

// Called while a menu is open: the menu, the screen point it was popped up at; returns the index of
// the item to choose, or nullopt to close the menu without a choice.
using PopupMenuResponder = std::function<std::optional<int>(const PopupMenu& menu, const QPoint& screenPosition)>;

// Installs the responder for every menu from now on; an empty one removes it.
void setPopupMenuResponder(PopupMenuResponder responder);

} // namespace platform

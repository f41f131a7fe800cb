#pragma once
// Menus built at run time: a tree of named entries. A menu bar is an entry whose children are the
// menus, and a menu is an entry whose children are its items. Entries are found by name anywhere in
// the tree, and a chosen item is dispatched by its name (see Application::chooseMenuItem).
//
// Shortcuts are written in the framework's text form, "Cmd+S" or "Cmd+Option+I": on this platform
// Command is the Ctrl key and Option the Alt key. The application answers key equivalents itself, so
// that the enabling pass runs first and, when two enabled items share a shortcut, the first of them in
// menu order wins; the Qt actions show the shortcut but do not own it.

#include <QKeySequence>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace platform {

class MenuItem {
public:
    explicit MenuItem(const QString& name, const QString& text = {}, const QString& shortcut = {});
    virtual ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    const QString& name() const { return m_name; }

    QString text() const { return m_text; }
    void setText(const QString& text);
    // The text "-" makes the entry a separator.
    bool isSeparator() const;

    // The shortcut in the framework's text form; empty: none.
    QString shortcut() const { return m_shortcut; }
    void setShortcut(const QString& shortcut);
    // The shortcut as this platform's key sequence (empty when there is none or it cannot be read).
    QKeySequence keySequence() const { return m_keySequence; }
    static QKeySequence keySequenceFor(const QString& frameworkShortcut);

    // When on, the enabling pass enables the item exactly when a menu handler of its name exists in
    // the front window or the application.
    bool autoEnable() const { return m_autoEnable; }
    void setAutoEnable(bool on) { m_autoEnable = on; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isChecked() const { return m_checked; }
    void setChecked(bool checked);

    // Appends a child entry and returns it; the entry owns its children.
    MenuItem* append(std::unique_ptr<MenuItem> child);
    template <class Item, class... Args>
    Item* append(Args&&... args)
    {
        auto item = std::make_unique<Item>(std::forward<Args>(args)...);
        Item* raw = item.get();
        append(std::move(item));
        return raw;
    }
    int count() const { return int(m_children.size()); }
    // The child at a 0-based index, or nullptr.
    MenuItem* child(int index) const;
    MenuItem* parentItem() const { return m_parent; }
    // This entry or the first below it (depth first, in order) whose name matches, letter case ignored.
    MenuItem* find(const QString& name);
    // Every entry below this one, depth first, in menu order.
    std::vector<MenuItem*> descendants() const;

    // The Qt action that shows this entry in a menu, and for an entry with children its popup menu.
    QAction* action() const { return m_action; }
    QMenu* menu() const { return m_menu; }

    // Items that act by themselves (the quit item, the Edit items, the Close item) override these two.
    // Runs the item's own action; true when that handled the command, so that no handler runs.
    virtual bool actByItself() { return false; }
    // The item's own decision about its enabled state, taken at the end of every enabling pass;
    // nullopt leaves it to the pass.
    virtual std::optional<bool> enabledByItself() const { return std::nullopt; }

private:
    void refreshAction();
    void collect(std::vector<MenuItem*>& out) const;

    QString m_name;
    QString m_text;
    QString m_shortcut;
    QKeySequence m_keySequence;
    bool m_autoEnable = true;
    bool m_enabled = true;
    bool m_checked = false;
    MenuItem* m_parent = nullptr;
    std::vector<std::unique_ptr<MenuItem>> m_children;
    QAction* m_action = nullptr; // owned
    QMenu* m_menu = nullptr;     // owned; made when the first child is appended
};

// The bar: its children are the menus. Every window that shows a menu bar shows this one.
class MenuBar : public MenuItem {
public:
    explicit MenuBar(const QString& name = QStringLiteral("MenuBar"));
    // Puts the menus into a window's Qt menu bar (the menus themselves are shared, not copied).
    void populate(QMenuBar* bar) const;
};

// The framework's quit item: choosing it quits the application.
class QuitMenuItem : public MenuItem {
public:
    using MenuItem::MenuItem;
    bool actByItself() override;
    std::optional<bool> enabledByItself() const override { return true; }
};

// An item that sends an action selector to the responder chain: "undo:", "cut:", "copy:",
// "paste:" and "selectAll:" go to the focused text control of the front window, "performClose:" to
// the front window, which closes as if its close box had been clicked. The command counts as
// handled when a responder took it, and the item is enabled exactly when one would.
class ResponderMenuItem : public MenuItem {
public:
    ResponderMenuItem(const QString& name, const QString& text, const QString& shortcut,
                      const QString& selector);
    QString selector() const { return m_selector; }
    bool actByItself() override;
    std::optional<bool> enabledByItself() const override;

private:
    QString m_selector;
};

} // namespace platform

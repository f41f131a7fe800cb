/*
 * Builds the tree of menu entries, each owning its children, its Qt action and, from its first
 * child on, a popup menu. The entry's own fields are the source: setters store there first and
 * then bring the action up to date. A chosen action is passed to the application object. Responder
 * items instead look outwards from the focused widget for an editing slot, or close the front
 * window, with the same tests deciding whether they are enabled.
 */
#include "platform/menu.h"

#include "platform/application.h"
#include "platform/window.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace platform {

MenuItem::MenuItem(const QString& name, const QString& text, const QString& shortcut)
    : m_name(name), m_text(text), m_shortcut(shortcut), m_keySequence(keySequenceFor(shortcut))
{
    m_action = new QAction();
    m_action->setObjectName(name);
    refreshAction();
    // The action is the connection's context and is deleted with the entry, so the captured
    // pointer cannot be used after the entry is gone.
    QObject::connect(m_action, &QAction::triggered, m_action, [this] {
        if (Application* app = Application::instance())
            app->chooseMenuItem(this);
    });
}

MenuItem::~MenuItem()
{
    // The menu and the action were made without a Qt parent, so they are deleted here. Children go
    // first; each child's action leaves the popup as it is deleted.
    m_children.clear();
    delete m_menu;
    delete m_action;
}

void MenuItem::setText(const QString& text)
{
    m_text = text;
    refreshAction();
}

bool MenuItem::isSeparator() const
{
    return m_text == QLatin1String("-");
}

void MenuItem::setShortcut(const QString& shortcut)
{
    m_shortcut = shortcut;
    m_keySequence = keySequenceFor(shortcut);
    refreshAction();
}

QKeySequence MenuItem::keySequenceFor(const QString& frameworkShortcut)
{
    // A shortcut needs at least one modifier before its key, so "F5" gives an empty sequence, as
    // does an unknown modifier. "cmd+Option+i" splits into three parts, becomes Ctrl, Alt and I,
    // and is read as "Ctrl+Alt+I".
    const QStringList parts = frameworkShortcut.split(QLatin1Char('+'));
    if (frameworkShortcut.isEmpty() || parts.size() < 2)
        return {};
    QStringList qtParts;
    for (int i = 0; i < parts.size() - 1; ++i) {
        const QString modifier = parts.at(i).trimmed().toLower();
        if (modifier == QLatin1String("cmd") || modifier == QLatin1String("command"))
            qtParts << QStringLiteral("Ctrl");
        else if (modifier == QLatin1String("option") || modifier == QLatin1String("alt"))
            qtParts << QStringLiteral("Alt");
        else if (modifier == QLatin1String("shift"))
            qtParts << QStringLiteral("Shift");
        else
            return {};
    }
    qtParts << parts.last().trimmed().toUpper();
    return QKeySequence::fromString(qtParts.join(QLatin1Char('+')), QKeySequence::PortableText);
}

void MenuItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    m_action->setEnabled(enabled);
}

void MenuItem::setChecked(bool checked)
{
    m_checked = checked;
    // Only a checked item shows a check mark; an unchecked one shows no empty box either.
    m_action->setCheckable(checked);
    m_action->setChecked(checked);
}

void MenuItem::refreshAction()
{
    m_action->setSeparator(isSeparator());
    // Menus draw what follows a tab in their shortcut column. The sequence goes into the text and
    // is not set on the action, which would make Qt answer the key itself.
    QString shown = m_text;
    if (!m_keySequence.isEmpty())
        shown += QLatin1Char('\t') + m_keySequence.toString(QKeySequence::NativeText);
    // A separator shows no text: the styles draw a separator's text beside its line.
    m_action->setText(isSeparator() ? QString() : shown);
    if (m_menu)
        m_menu->setTitle(m_text);
}

MenuItem* MenuItem::append(std::unique_ptr<MenuItem> child)
{
    // Taken before the move below empties the pointer. The child must not be null, since it is
    // used at once.
    MenuItem* raw = child.get();
    raw->m_parent = this;
    m_children.push_back(std::move(child));
    if (!m_menu) {
        m_menu = new QMenu();
        m_menu->setTitle(m_text);
        m_menu->setObjectName(m_name);
        // The enabling pass runs before a menu opens, so it shows the current state.
        QObject::connect(m_menu, &QMenu::aboutToShow, m_menu, [] {
            if (Application* app = Application::instance())
                app->updateMenuItems();
        });
        m_action->setMenu(m_menu);
    }
    m_menu->addAction(raw->m_action);
    return raw;
}

MenuItem* MenuItem::child(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return m_children[size_t(index)].get();
}

MenuItem* MenuItem::find(const QString& name)
{
    if (m_name.compare(name, Qt::CaseInsensitive) == 0)
        return this;
    // A child's whole subtree is searched before its next sibling, so of two equal names a deep
    // one in an earlier menu wins over a shallow one in a later menu.
    for (const auto& c : m_children) {
        if (MenuItem* found = c->find(name))
            return found;
    }
    return nullptr;
}

std::vector<MenuItem*> MenuItem::descendants() const
{
    std::vector<MenuItem*> out;
    collect(out);
    return out;
}

void MenuItem::collect(std::vector<MenuItem*>& out) const
{
    // An entry comes before its own children: File with New and Open, then Edit with Copy, gives
    // File, New, Open, Edit, Copy.
    for (const auto& c : m_children) {
        out.push_back(c.get());
        c->collect(out);
    }
}

MenuBar::MenuBar(const QString& name) : MenuItem(name) {}

void MenuBar::populate(QMenuBar* bar) const
{
    // Clearing first lets a bar be filled again without doubled menus. It only takes the actions
    // off the bar; the entries still own them.
    bar->clear();
    for (int i = 0; i < count(); ++i) {
        MenuItem* m = child(i);
        if (m->menu())
            bar->addMenu(m->menu());
        else
            bar->addAction(m->action());
    }
}

bool QuitMenuItem::actByItself()
{
    if (Application* app = Application::instance())
        app->quit();
    // True even without an application, so the command counts as handled.
    return true;
}

ResponderMenuItem::ResponderMenuItem(const QString& name, const QString& text, const QString& shortcut,
                                     const QString& selector)
    : MenuItem(name, text, shortcut), m_selector(selector)
{
}

namespace {

// The Qt slot that answers an editing selector ("copy:" -> "copy").
QByteArray slotFor(const QString& selector)
{
    QString s = selector;
    if (s.endsWith(QLatin1Char(':')))
        s.chop(1);
    return s.toLatin1();
}

bool hasSlot(QObject* object, const QByteArray& slot)
{
    // Qt finds a method by its full signature, so "copy" is looked up as "copy()"; inherited
    // methods are found too, those with parameters are not.
    return object->metaObject()->indexOfMethod(slot + "()") >= 0;
}

// The first widget from the focused one outwards that has the slot.
QWidget* editingResponder(const QByteArray& slot)
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (hasSlot(w, slot))
            return w;
        // The window itself is still asked, but the search ends there, so a command in a dialog
        // does not reach the window that owns it.
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// What a text control would answer when asked whether it can do the editing command now.
bool validates(QWidget* responder, const QByteArray& slot)
{
    if (auto* line = qobject_cast<QLineEdit*>(responder)) {
        // A field that hides its text, as for a password, offers neither cut nor copy.
        const bool plain = line->echoMode() == QLineEdit::Normal;
        if (slot == "undo")
            return line->isUndoAvailable();
        if (slot == "cut")
            return plain && line->hasSelectedText() && !line->isReadOnly();
        if (slot == "copy")
            return plain && line->hasSelectedText();
        if (slot == "paste")
            return !line->isReadOnly();
        return true;
    }
    // The two multi-line editors have no common base class offering these queries, so each passes
    // its state in as three flags. A document can keep undo steps after its editor became
    // read-only, hence the extra test for undo.
    auto textState = [&](bool readOnly, bool hasSelection, bool undoAvailable) {
        if (slot == "undo")
            return undoAvailable && !readOnly;
        if (slot == "cut")
            return hasSelection && !readOnly;
        if (slot == "copy")
            return hasSelection;
        if (slot == "paste")
            return !readOnly;
        return true;
    };
    if (auto* text = qobject_cast<QTextEdit*>(responder))
        return textState(text->isReadOnly(), text->textCursor().hasSelection(),
                         text->document()->isUndoAvailable());
    if (auto* plain = qobject_cast<QPlainTextEdit*>(responder))
        return textState(plain->isReadOnly(), plain->textCursor().hasSelection(),
                         plain->document()->isUndoAvailable());
    // Another kind of widget that has the slot is taken to be able to run it.
    return true;
}

bool isCloseSelector(const QString& selector)
{
    return selector == QLatin1String("performClose:");
}

} // namespace

bool ResponderMenuItem::actByItself()
{
    if (isCloseSelector(m_selector)) {
        Application* app = Application::instance();
        Window* front = app ? app->frontWindow() : nullptr;
        if (!front)
            return false;
        front->close();
        return true;
    }
    const QByteArray slot = slotFor(m_selector);
    QWidget* responder = editingResponder(slot);
    if (!responder || !validates(responder, slot))
        return false;
    // False when Qt could not call the slot, so the command then counts as not handled.
    return QMetaObject::invokeMethod(responder, slot.constData());
}

// Makes the same checks as actByItself without acting. Change the two together, or an enabled item
// may do nothing when chosen.
std::optional<bool> ResponderMenuItem::enabledByItself() const
{
    if (isCloseSelector(m_selector)) {
        Application* app = Application::instance();
        return app && app->frontWindow() != nullptr;
    }
    const QByteArray slot = slotFor(m_selector);
    QWidget* responder = editingResponder(slot);
    return responder && validates(responder, slot);
}

} // namespace platform

/*
 * Runs the application's life cycle, its window list and its menu commands. run() raises the open
 * event before entering Qt's event loop, and windows created until then have their creation
 * finished afterwards. m_windows is ordered front to back, and the front window gets the first
 * chance at a menu command before the application's own handlers. Key presses are caught by an
 * application-wide event filter and matched against the menu bar's shortcuts. quit() asks the open
 * windows first and closes them only if none refuses.
 */
#include "platform/application.h"

#include "platform/menu.h"
#include "platform/special_folder.h"
#include "platform/window.h"

#include <QApplication>
#include <QKeyEvent>

namespace platform {

namespace {

Application* g_instance = nullptr;

// Used for storing and for looking up, so item names match regardless of case.
QString foldName(const QString& name)
{
    return name.toCaseFolded();
}

} // namespace

void MenuHandlerTable::add(const QString& itemName, MenuHandler handler)
{
    m_handlers[foldName(itemName)] = std::move(handler);
}

bool MenuHandlerTable::contains(const QString& itemName) const
{
    return m_handlers.count(foldName(itemName)) > 0;
}

// nullopt means there is no handler, while false comes from a handler that ran.
std::optional<bool> MenuHandlerTable::run(const QString& itemName) const
{
    const auto it = m_handlers.find(foldName(itemName));
    if (it == m_handlers.end())
        return std::nullopt;
    // A copy, so that a handler may replace the table's entry while it runs.
    const MenuHandler handler = it->second;
    return handler();
}

Application::Application()
{
    g_instance = this;
    // Qt must not end the loop by itself: windowClosed() decides, depending on m_autoQuit.
    qApp->setQuitOnLastWindowClosed(false);
    qApp->installEventFilter(this);
}

Application::~Application()
{
    if (g_instance == this)
        g_instance = nullptr;
}

Application* Application::instance()
{
    return g_instance;
}

int Application::run()
{
    raiseOpen();
    // If onOpen() or a held window already quit, no loop was running for exit() to stop, so the
    // loop must not be started now.
    if (m_quit)
        return 0;
    m_running = true;
    const int status = QApplication::exec();
    m_running = false;
    return status;
}

void Application::raiseOpen()
{
    if (m_opened)
        return;
    onOpen();
    // Set only after onOpen(), so that windows created inside it are still held back.
    m_opened = true;
    // Works on a copy, because windowClosed() changes m_heldOpens and a window may close while its
    // creation is finished.
    const auto held = m_heldOpens;
    m_heldOpens.clear();
    for (const QPointer<Window>& w : held) {
        if (w)
            w->finishCreation();
    }
}

void Application::setMenuBar(MenuBar* bar)
{
    m_menuBar = bar;
    for (const QPointer<Window>& w : m_windows) {
        if (w)
            w->installMenuBar();
    }
}

MenuItem* Application::menuItem(const QString& name) const
{
    return m_menuBar ? m_menuBar->find(name) : nullptr;
}

void Application::addMenuHandler(const QString& itemName, MenuHandler handler)
{
    m_handlers.add(itemName, std::move(handler));
}

bool Application::hasMenuHandler(const QString& itemName) const
{
    return m_handlers.contains(itemName);
}

bool Application::chooseMenuItem(MenuItem* item)
{
    if (!item || !item->isEnabled() || item->isSeparator())
        return false;
    // An item that acts by itself ends the search here, before a handler of the same name is
    // tried.
    if (item->actByItself())
        return true;
    const QString name = item->name();
    if (Window* front = frontWindow()) {
        // A missing handler and one that returns false are treated alike: the command passes on to
        // the application's handler.
        if (front->runMenuHandler(name).value_or(false))
            return true;
    }
    return m_handlers.run(name).value_or(false);
}

bool Application::chooseMenuItem(const QString& itemName)
{
    updateMenuItems();
    return chooseMenuItem(menuItem(itemName));
}

void Application::updateMenuItems()
{
    if (!m_menuBar)
        return;
    Window* front = frontWindow();
    const std::vector<MenuItem*> items = m_menuBar->descendants();
    for (MenuItem* item : items) {
        // Items with children, separators and items without auto-enable keep the state they have.
        if (item->count() > 0 || item->isSeparator() || !item->autoEnable())
            continue;
        const QString& name = item->name();
        item->setEnabled((front && front->hasMenuHandler(name)) || hasMenuHandler(name));
    }
    // Both hooks run after the automatic pass and can override it, the application's after the
    // window's.
    if (front)
        front->onEnableMenuItems();
    onEnableMenuItems();
    // Comes last, so an item that determines its own state overrides handlers and hooks.
    for (MenuItem* item : items) {
        if (const std::optional<bool> own = item->enabledByItself())
            item->setEnabled(*own);
    }
}

bool Application::quit()
{
    // A snapshot, since closing windows changes m_windows. Asking and closing are separate passes:
    // if the third window refuses, the first two are still open.
    const QList<Window*> open = windows();
    for (Window* w : open) {
        if (w->onCancelClose(true))
            return false;
    }
    for (Window* w : open) {
        w->m_quitting = true;
        w->finishClose();
    }
    m_quit = true;
    emit quitting();
    if (m_running)
        QApplication::exit(0);
    return true;
}

QList<Window*> Application::windows() const
{
    QList<Window*> out;
    for (const QPointer<Window>& w : m_windows) {
        if (w && !w->isClosed())
            out << w.data();
    }
    return out;
}

Window* Application::frontWindow() const
{
    // The first visible window in the list is the front one; hidden windows are passed over.
    for (const QPointer<Window>& w : m_windows) {
        if (w && !w->isClosed() && w->isVisible())
            return w.data();
    }
    return nullptr;
}

FolderItem Application::executableFile() const
{
    return platform::executableFile();
}

FolderItem Application::resourcesFolder() const
{
    return SpecialFolder::resources();
}

void Application::windowCreated(Window* window)
{
    // A new window joins at the back and moves up through windowToFront().
    m_windows.append(window);
    if (!m_opened)
        m_heldOpens.append(window);
}

void Application::windowToFront(Window* window)
{
    m_windows.removeAll(window);
    m_windows.prepend(window);
}

void Application::windowClosed(Window* window)
{
    m_windows.removeAll(window);
    // Also drops entries whose window was deleted and left a null pointer.
    m_windows.removeAll(nullptr);
    m_heldOpens.removeAll(window);
    if (m_autoQuit && !m_quit && windows().isEmpty())
        quit();
}

bool Application::eventFilter(QObject* watched, QEvent* event)
{
    // Qt delivers a key press to the native window object as well; looking at widgets only skips
    // that delivery.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType())
        return handleKeyEquivalent(static_cast<QKeyEvent*>(event));
    return false;
}

namespace {

// The key sequences a key press may stand for. A sign that needs Shift on the keyboard ("?" is
// Shift-/) also matches the shortcut written without Shift.
QList<QKeySequence> candidatesFor(const QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    QList<QKeySequence> out{QKeySequence(QKeyCombination(mods, Qt::Key(key)))};
    const bool letterOrDigit = (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9);
    // Ctrl+Shift+? is tried as written and as Ctrl+?. Letters and digits keep Shift, so
    // Ctrl+Shift+S does not trigger Ctrl+S.
    if ((mods & Qt::ShiftModifier) && !letterOrDigit)
        out << QKeySequence(QKeyCombination(mods & ~Qt::ShiftModifier, Qt::Key(key)));
    return out;
}

} // namespace

bool Application::handleKeyEquivalent(QKeyEvent* event)
{
    // Plain typing is let through at once: without Ctrl or Alt no shortcut is looked up.
    if (!m_menuBar || !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // An application-modal dialog of Qt's own (a message box) keeps the menus out of reach.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && !qobject_cast<Window*>(modal))
        return false;
    const QList<QKeySequence> candidates = candidatesFor(event);
    std::vector<MenuItem*> matching;
    for (MenuItem* item : m_menuBar->descendants()) {
        if (!item->keySequence().isEmpty() && candidates.contains(item->keySequence()))
            matching.push_back(item);
    }
    if (matching.empty())
        return false;
    // Enabled states may be stale since the last update, so they are refreshed before choosing.
    // Several items may share a shortcut; the first enabled one takes the key.
    updateMenuItems();
    for (MenuItem* item : matching) {
        if (item->isEnabled()) {
            chooseMenuItem(item);
            return true;
        }
    }
    // With each matching item disabled, the key press goes on to the widget.
    return false;
}

} // namespace platform

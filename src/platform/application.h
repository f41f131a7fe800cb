#pragma once
// The application object of the framework: one per run, registered when it is constructed. A
// program derives its application class from it and handles the framework's events by overriding
// onOpen and onEnableMenuItems.
//
// Start-up order: windows created before the application has opened (the program's first window)
// have their Open event held back; run() raises the application's Open event first and then theirs,
// in the order the windows were made. A window created after that opens at once.
//
// Menu commands: see chooseMenuItem. The enabling pass: see updateMenuItems.

#include "platform/folder_item.h"

#include <QObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <map>

class QKeyEvent;

namespace platform {

class MenuBar;
class MenuItem;
class Window;

// A menu handler takes no argument and answers True when it has handled the command.
using MenuHandler = std::function<bool()>;

// Menu handlers registered by item name; names compare without regard to letter case.
class MenuHandlerTable {
public:
    void add(const QString& itemName, MenuHandler handler);
    bool contains(const QString& itemName) const;
    // Runs the handler of that name; nullopt when there is none, else its answer.
    std::optional<bool> run(const QString& itemName) const;

private:
    std::map<QString, MenuHandler> m_handlers; // key: name folded to lower case
};

class Application : public QObject {
    Q_OBJECT
public:
    Application();
    ~Application() override;

    // The registered application object; nullptr before one is constructed and after it is gone.
    static Application* instance();

    // Raises the Open event, then the held-back Open events of the windows made before, then runs
    // the event loop until the application quits; returns the exit status.
    int run();
    // The first half of run(): the Open events without the event loop (tests drive the loop).
    void raiseOpen();
    bool hasOpened() const { return m_opened; }

    // The menu bar every window shows (not owned: the program keeps its one bar for the whole run).
    MenuBar* menuBar() const { return m_menuBar; }
    void setMenuBar(MenuBar* bar);
    // The entry of that name anywhere in the menu bar, or nullptr.
    MenuItem* menuItem(const QString& name) const;

    // The application's own menu handlers.
    void addMenuHandler(const QString& itemName, MenuHandler handler);
    bool hasMenuHandler(const QString& itemName) const;

    // Dispatch of a chosen item: an item that acts by itself does so first, and when it reports the
    // command handled nothing else runs; otherwise the front window's handler of the item's name
    // runs, and the application's handler of that name runs when the window has none or its handler
    // answers False. A disabled item does nothing. True when some part handled the command.
    bool chooseMenuItem(MenuItem* item);
    bool chooseMenuItem(const QString& itemName);

    // The enabling pass, run before a menu opens and before a key equivalent is looked up:
    // 1. every item with AutoEnable on is enabled exactly when the front window or the application
    //    has a handler of its name;
    // 2. the front window's onEnableMenuItems, then the application's, may change any mark;
    // 3. items that decide for themselves (quit, Edit, Close) take their own state last.
    void updateMenuItems();

    // When on, closing the last window quits the application.
    bool autoQuit() const { return m_autoQuit; }
    void setAutoQuit(bool on) { m_autoQuit = on; }

    // Asks every window, front first, whether it may close (onCancelClose with appQuitting True);
    // when none refuses, closes them all and leaves the event loop with status 0. False when a
    // window refused.
    bool quit();
    // True once quit() has closed the windows (in run() the event loop then ends).
    bool hasQuit() const { return m_quit; }

    // The open windows, front first, and the frontmost visible one (nullptr when none).
    QList<Window*> windows() const;
    Window* frontWindow() const;

    // The build's version numbers and release stage (0 development, 1 alpha, 2 beta, 3 final).
    struct Version {
        int major = 0;
        int minor = 0;
        int bug = 0;
        int stage = 0;
        int nonRelease = 0;
    };
    const Version& version() const { return m_version; }
    void setVersion(const Version& version) { m_version = version; }
    int majorVersion() const { return m_version.major; }
    int minorVersion() const { return m_version.minor; }
    int bugVersion() const { return m_version.bug; }
    int stageCode() const { return m_version.stage; }
    int nonReleaseVersion() const { return m_version.nonRelease; }

    // The running executable file (inside the bundle: Velmo.app/Contents/MacOS/Velmo) and the
    // bundle's resources folder; the same as platform::executableFile() and
    // SpecialFolder::resources(), which tests point into a bundle of their own.
    FolderItem executableFile() const;
    FolderItem resourcesFolder() const;

signals:
    // Emitted when quit() has closed every window.
    void quitting();

protected:
    // The framework's events.
    virtual void onOpen() {}
    virtual void onEnableMenuItems() {}

private:
    friend class Window;
    void windowCreated(Window* window);
    void windowToFront(Window* window);
    void windowClosed(Window* window);
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool handleKeyEquivalent(QKeyEvent* event);

    MenuBar* m_menuBar = nullptr;
    MenuHandlerTable m_handlers;
    QList<QPointer<Window>> m_windows; // front first
    QList<QPointer<Window>> m_heldOpens;
    Version m_version;
    bool m_opened = false;
    bool m_autoQuit = false;
    bool m_quit = false;
    bool m_running = false;
};

} // namespace platform

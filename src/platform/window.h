#pragma once
// The framework's window: a top-level window with a content area in which controls sit at window
// coordinates (left, top from the content's corner; platform::anchors places them with their locks),
// the application's menu bar above it, and the framework's events as virtual functions: onOpen,
// onCancelClose, onClose and onEnableMenuItems.
//
// Life cycle: make a window with Window::create<MyWindow>(...), which builds it (the constructor
// creates the controls), raises its Open event and, when it is visible when created, shows it in
// front. Closing it (its close box, close(), the Close item) asks onCancelClose; when that does not
// refuse, onClose runs, the window leaves the application's window list and is deleted later, so keep
// windows in QPointer. A closed window never opens again: an instance accessor makes a new one.

#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QString>

#include "platform/application.h"

#include <functional>

class QAbstractButton;

namespace platform {

class Window : public QMainWindow {
    Q_OBJECT
public:
    // The framework's frame kinds, with its numbers.
    enum class Frame {
        Document = 0,
        MovableModal = 1,
        ModalDialog = 2,
        Floating = 3,
        PlainBox = 4,
        ShadowedBox = 5,
        Rounded = 6,
        GlobalFloating = 7,
        Sheet = 8,
    };

    explicit Window(Frame frame = Frame::Document);
    ~Window() override;

    // Builds a window of type W, raises its Open event (held back until the application has opened)
    // and shows it when it is visible when created and not a sheet.
    template <class W, class... Args>
    static W* create(Args&&... args)
    {
        W* window = new W(std::forward<Args>(args)...);
        window->finishCreation();
        return window;
    }

    Frame frame() const { return m_frame; }

    // The area that holds the controls; its size is the window's designed size.
    QWidget* contentArea() const { return m_content; }
    QSize contentSize() const;
    void setContentSize(int width, int height);
    void setContentSizeLimits(QSize minimum, QSize maximum);
    void setResizable(bool resizable);
    // The button that Escape presses (the framework's cancel button).
    void setCancelButton(QAbstractButton* button);
    // The button that Return and Enter press wherever the focus is in the window, while it is enabled
    // (the framework's default button; Qt's own default button works in dialogs only).
    void setDefaultButton(QAbstractButton* button);

    // Whether create() shows the window (the designed "Visible" property); default true.
    void setVisibleWhenCreated(bool visible) { m_visibleWhenCreated = visible; }

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    // The document-modified mark (shown in the title bar).
    bool isDocumentModified() const { return isWindowModified(); }
    void setDocumentModified(bool modified) { setWindowModified(modified); }

    // Menu handlers of this window, by item name (letter case ignored).
    void addMenuHandler(const QString& itemName, MenuHandler handler);
    bool hasMenuHandler(const QString& itemName) const;
    // Runs the handler; nullopt when the window has none of that name.
    std::optional<bool> runMenuHandler(const QString& itemName) const;

    // Shows the window and brings it to the front.
    void showInFront();
    bool isOpened() const { return m_opened; }
    bool isClosed() const { return m_closed; }

    // Shows this window as a sheet of parent (window-modal, attached to it) and returns when it has
    // closed. Without a parent it is an application-modal dialog.
    void showModalWithin(Window* parent);
    void showModal() { showModalWithin(nullptr); }

    // Tests answer modal windows through this hook: it is called inside the modal loop, once the
    // window is shown, and normally closes it. Returns the previous hook.
    using ModalHook = std::function<void(Window&)>;
    static ModalHook setModalShownHook(ModalHook hook);

    // Raises the held-back Open event (called by the application and by create()).
    void finishCreation();

signals:
    // Emitted once the window has closed (after onClose).
    void closed();

protected:
    // The framework's events.
    virtual void onOpen() {}
    // True refuses the close. appQuitting is True when the application is quitting.
    virtual bool onCancelClose(bool appQuitting)
    {
        Q_UNUSED(appQuitting);
        return false;
    }
    virtual void onClose() {}
    virtual void onEnableMenuItems() {}

    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class Application;
    void raiseOpen();
    void finishClose();
    void installMenuBar();
    void refreshTitle();

    Frame m_frame;
    QWidget* m_content = nullptr;
    QString m_title;
    MenuHandlerTable m_handlers;
    bool m_visibleWhenCreated = true;
    bool m_settingTitle = false;
    bool m_opened = false;
    bool m_closed = false;
    bool m_quitting = false;
};

} // namespace platform

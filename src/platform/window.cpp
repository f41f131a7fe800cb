/*
 * Takes a window through its life: creation, one open, showing, and one close, with the
 * application object told along the way. The contents live in a central widget, and content sizes
 * are counted for it without the menu bar. m_opened and m_closed are set before the matching
 * handler runs, so that a handler calling back into the window does not repeat the step. Closing
 * ends in finishClose, whose closed signal also ends the nested event loop in which
 * showModalWithin waits.
 */
#include "platform/window.h"

#include "platform/menu.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QShortcut>
#include <QEventLoop>
#include <QMenuBar>

namespace platform {

namespace {

Window::ModalHook g_modalHook;

bool showsMenuBar(Window::Frame frame)
{
    return frame != Window::Frame::Sheet && frame != Window::Frame::ModalDialog &&
           frame != Window::Frame::MovableModal;
}

} // namespace

Window::Window(Frame frame) : QMainWindow(nullptr), m_frame(frame)
{
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("contentArea"));
    setCentralWidget(m_content);
    // Code that sets the Qt title directly (a pass over the window's texts) sets the title too.
    connect(this, &QWidget::windowTitleChanged, this, [this](const QString& shown) {
        // refreshTitle has its text from m_title, so its escaped form must not be read back.
        if (m_settingTitle)
            return;
        QString title = shown;
        // One mark at the end is the placeholder and is dropped, while a doubled one is literal
        // text: "a[*][*]b[*]" gives "a[*]b".
        if (title.endsWith(QStringLiteral("[*]")) && !title.endsWith(QStringLiteral("[*][*]")))
            title.chop(3);
        m_title = title.replace(QStringLiteral("[*][*]"), QStringLiteral("[*]"));
    });
    if (Application* app = Application::instance())
        app->windowCreated(this);
}

Window::~Window()
{
    // A window deleted without having been closed still has to be reported; onClose is not run for
    // it. After finishClose the flag is set, so nothing is reported twice.
    if (!m_closed) {
        m_closed = true;
        if (Application* app = Application::instance())
            app->windowClosed(this);
    }
}

QSize Window::contentSize() const
{
    return m_content->size();
}

void Window::setContentSize(int width, int height)
{
    m_content->resize(width, height);
    // menuWidget() gives null where no bar exists, while menuBar() would create one. Content of
    // 400 by 300 under a bar 22 high makes a window of 400 by 322.
    int barHeight = 0;
    if (QWidget* bar = menuWidget())
        barHeight = bar->sizeHint().height();
    resize(width, height + barHeight);
}

void Window::setContentSizeLimits(QSize minimum, QSize maximum)
{
    m_content->setMinimumSize(minimum);
    m_content->setMaximumSize(maximum);
}

void Window::setResizable(bool resizable)
{
    if (resizable) {
        // This also lifts any limits given to setContentSizeLimits.
        m_content->setMinimumSize(0, 0);
        m_content->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        // The content is locked at its present size, so the size has to be set first.
        m_content->setFixedSize(m_content->size());
    }
}

void Window::setCancelButton(QAbstractButton* button)
{
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut belongs to the window and may outlive the button; the pointer then turns null
    // and the key does nothing.
    QPointer<QAbstractButton> target(button);
    connect(escape, &QShortcut::activated, this, [target] {
        if (target && target->isEnabled())
            target->click();
    });
}

void Window::setDefaultButton(QAbstractButton* button)
{
    QPointer<QAbstractButton> target(button);
    // Return is the key of the main block, Enter that of the number pad.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, [target] {
            if (target && target->isEnabled())
                target->click();
        });
    }
}

void Window::setTitle(const QString& title)
{
    m_title = title;
    refreshTitle();
}

void Window::refreshTitle()
{
    // "[*]" is where Qt shows the modified mark; a literal "[*]" in the title is doubled to stay text.
    QString shown = m_title;
    shown.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    // setWindowTitle() emits windowTitleChanged before it returns, so the flag needs to be set
    // only around this call.
    m_settingTitle = true;
    setWindowTitle(shown + QStringLiteral("[*]"));
    m_settingTitle = false;
}

void Window::addMenuHandler(const QString& itemName, MenuHandler handler)
{
    m_handlers.add(itemName, std::move(handler));
}

bool Window::hasMenuHandler(const QString& itemName) const
{
    return m_handlers.contains(itemName);
}

std::optional<bool> Window::runMenuHandler(const QString& itemName) const
{
    return m_handlers.run(itemName);
}

void Window::showInFront()
{
    if (m_closed)
        return;
    show();
    raise();
    activateWindow();
    if (Application* app = Application::instance())
        app->windowToFront(this);
}

void Window::finishCreation()
{
    if (m_opened || m_closed)
        return;
    Application* app = Application::instance();
    if (app && !app->hasOpened())
        return; // the application raises it after its own Open event
    raiseOpen();
}

void Window::raiseOpen()
{
    // Set before onOpen, so that a finishCreation() call made from there returns at once.
    m_opened = true;
    installMenuBar();
    if (m_title.isEmpty())
        refreshTitle();
    onOpen();
    // onOpen may have closed the window. A sheet is left hidden here, as showModalWithin shows it
    // once it has its parent.
    if (!m_closed && m_visibleWhenCreated && m_frame != Frame::Sheet)
        showInFront();
}

void Window::installMenuBar()
{
    Application* app = Application::instance();
    if (!app || !app->menuBar() || !showsMenuBar(m_frame))
        return;
    // The size is taken before the bar is filled and set again afterwards, so that the window
    // grows by the bar's height instead of the content shrinking.
    const QSize content = m_content->size();
    app->menuBar()->populate(menuBar());
    setContentSize(content.width(), content.height());
}

Window::ModalHook Window::setModalShownHook(ModalHook hook)
{
    // The former hook goes back to the caller, who can put it in place again later.
    ModalHook previous = std::move(g_modalHook);
    g_modalHook = std::move(hook);
    return previous;
}

void Window::showModalWithin(Window* parent)
{
    if (m_closed)
        return;
    if (!m_opened)
        finishCreation();
    if (parent && !parent->isClosed()) {
        if (!parent->isVisible())
            parent->showInFront();
        // Taken before the window is given a new parent and new flags, so that the centring uses
        // the size it had. A sheet 400 wide on a parent 800 wide at x 100 goes to x 300.
        const QSize size = this->size();
        setParent(parent, Qt::Sheet);
        setWindowModality(Qt::WindowModal);
        // A sheet hangs from the top of its window, centred.
        const QRect p = parent->geometry();
        move(p.x() + (p.width() - size.width()) / 2, p.y());
    } else {
        setWindowModality(Qt::ApplicationModal);
    }
    QEventLoop loop;
    connect(this, &Window::closed, &loop, &QEventLoop::quit);
    showInFront();
    if (g_modalHook) {
        QPointer<Window> self(this);
        // Queued, so that the hook runs from the event loop, normally the one started below, when
        // the window is already up. By then the window may have closed or the hook been removed,
        // hence the second check.
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self && !self->isClosed() && g_modalHook)
                    g_modalHook(*self);
            },
            Qt::QueuedConnection);
    }
    // onOpen or showing may already have closed the window. A quit() before exec() has no effect,
    // so the loop would then wait for a signal that has already gone by.
    if (!m_closed)
        loop.exec();
    // The window may be gone now: nothing of it is touched after the loop.
}

void Window::closeEvent(QCloseEvent* event)
{
    // The close has been handled already, so onCancelClose and onClose are not run again.
    if (m_closed) {
        event->accept();
        return;
    }
    // A true answer from onCancelClose keeps the window open; while m_quitting is set it is not
    // asked.
    if (!m_quitting && onCancelClose(false)) {
        event->ignore();
        return;
    }
    event->accept();
    finishClose();
}

void Window::finishClose()
{
    if (m_closed)
        return;
    // Set first, so that a close requested from within onClose comes back here and returns.
    m_closed = true;
    onClose();
    hide();
    emit closed();
    if (Application* app = Application::instance())
        app->windowClosed(this);
    // Deletion waits for the event loop, because closeEvent and the receivers of closed may still
    // be running on this object.
    deleteLater();
}

void Window::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The event comes both when the window gains and when it loses activation; only gaining it
    // moves the window to the front.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_closed) {
        if (Application* app = Application::instance())
            app->windowToFront(this);
    }
}

} // namespace platform

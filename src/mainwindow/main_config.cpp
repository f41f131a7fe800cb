// The main window class: its single instance, its construction and its members by name.
#include "mainwindow/main_config.h"

#include "platform/canvas.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/page_panel.h"
#include "platform/progress_wheel.h"
#include "platform/timer.h"
#include "platform/window_splitter.h"
#include "service/authorization_shell.h"
#include "stores/ini_file.h"
#include "toolbox/linking_static_text.h"
#include "toolbox/list_box_popup.h"
#include "toolbox/mac_lock_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

QPointer<MainConfig>& currentMainWindow()
{
    static QPointer<MainConfig> window;
    return window;
}

} // namespace

MainConfig* MainConfig::instance()
{
    // The windows below this one reach it as their host.
    service::MainWindowHost::setFinder([]() -> service::MainWindowHost* { return existingInstance(); });
    QPointer<MainConfig>& window = currentMainWindow();
    if (!window || window->isClosed()) {
        // The pointer is kept before the window opens, so that a call made while its Open event runs
        // (the start-up sequence reaches the window through here) finds the window being opened.
        auto* made = new MainConfig();
        window = made;
        made->finishCreation();
        // The construction ends by clearing the modified mark.
        if (!made->isClosed())
            made->setDocumentModified(false);
    }
    return window;
}

MainConfig* MainConfig::existingInstance()
{
    QPointer<MainConfig>& window = currentMainWindow();
    if (!window || window->isClosed())
        return nullptr;
    return window;
}

MainConfig::MainConfig()
{
    Layout();
    CreateControls();
    // Resizing, Resized and Paint of the window reach their handlers through the content area.
    contentArea()->installEventFilter(this);
    AddMenuHandlers();
    restoreSavedBounds();
    setDocumentModified(false);
}

MainConfig::~MainConfig() = default;

const QStringList& MainConfig::memberNames()
{
#define MAIN_CONFIG_MEMBER_NAME(Type, name) QStringLiteral(#name),
    static const QStringList names = {MAIN_CONFIG_MEMBERS(MAIN_CONFIG_MEMBER_NAME)};
#undef MAIN_CONFIG_MEMBER_NAME
    return names;
}

QObject* MainConfig::member(const QString& name) const
{
    if (!memberNames().contains(name))
        return nullptr;
    return findChild<QObject*>(name);
}

// The window's life cycle: Open, the splitter's set-up, Resizing and Resized, the close
// request with its two questions, Close with the saved bounds and the quit, and the menu marks.
#include "mainwindow/main_config.h"

#include "platform/anchor_layout.h"
#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/list_box.h"
#include "platform/page_panel.h"
#include "platform/preferences_domain.h"
#include "platform/progress_wheel.h"
#include "platform/window_splitter.h"
#include "stores/smart_preferences.h"
#include "toolbox/menu_items.h"
#include "toolbox/translation_strings.h"
#include "toolbox/utils_module.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>

// ------------------------------------------------------------------------------------------------
// The framework's events, handed to the window's handlers.

void MainConfig::onOpen()
{
    // The splitter's Open event comes with its window's, before the window's own.
    WindowSplitter1_Open();
    Event_Open();
    // The first open ends the window's construction, which clears the modified mark:
    // the marks that the start-up's fills set do not outlast it.
    if (!isClosed())
        setDocumentModified(false);
}

bool MainConfig::onCancelClose(bool appQuitting)
{
    return Event_CancelClose(appQuitting);
}

void MainConfig::onClose()
{
    Event_Close();
}

void MainConfig::onEnableMenuItems()
{
    Event_EnableMenuItems();
}

bool MainConfig::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == WindowSplitter1 && event->type() == QEvent::Show && !m_splitterOpened)
        WindowSplitter1_Open();
    if (watched == contentArea()) {
        if (event->type() == QEvent::Resize) {
            // The locked controls first, then the window's own resize handling.
            platform::anchors::follow(contentArea());
            Event_Resizing();
            Event_Resized();
        } else if (event->type() == QEvent::Paint) {
            QPainter painter(contentArea());
            painter.setClipRegion(static_cast<QPaintEvent*>(event)->region());
            platform::Graphics g(painter, contentArea()->width(), contentArea()->height());
            Event_Paint(g);
        }
    }
    return platform::Window::eventFilter(watched, event);
}

// ------------------------------------------------------------------------------------------------
// life cycle
void MainConfig::Event_Open()
{
    lockEverything();
    openMethod();
    checkUpdates();
}

void MainConfig::WindowSplitter1_Open()
{
    if (m_splitterOpened)
        return;
    m_splitterOpened = true;
    WindowSplitter1->addControl(shareList, true);
    WindowSplitter1->addControl(sharedDriveDetailsBox, false);
    WindowSplitter1->addControl(advancedSettingsBox, false);
    WindowSplitter1->setMinAfterArea(181);
    WindowSplitter1->setMinBeforeArea(150);
}

void MainConfig::Event_Resizing()
{
    // The overlay's visibility is left as it is.
    placeOverlayOverShareList();
}

void MainConfig::Event_Resized()
{
    QWidget* w = contentArea();
    const int windowWidth = w->width();
    // C++ integer division truncates, as the centring wants.
    platform::anchors::setGeometry(shareListWheel,
                                   QRect((windowWidth - shareListWheel->width()) / 2, shareListWheel->y(),
                                         shareListWheel->width(), shareListWheel->height()));
    const QRect box = platform::anchors::windowRect(sharedDriveDetailsBox, w);
    const QRect canvas = platform::anchors::windowRect(DetailsCanvas, w);
    const int left = box.left() + (SharedDriveDetailsPane->width() - DetailsCanvas->width()) / 2;
    platform::anchors::setWindowRect(DetailsCanvas, w, QRect(left, canvas.top(), canvas.width(), canvas.height()));
}

bool MainConfig::Event_CancelClose(bool appQuitting)
{
    Q_UNUSED(appQuitting); // quitting asks the same questions as closing the window
    if (dontPrompt)
        return false;

    if (isDocumentModified()) {
        const int answer = UtilsModule::ShowMessageDialog(
            this, QStringLiteral("ask"), translationStrings::QuitWithoutSaving(),
            translationStrings::ReviewConfiguration(), translationStrings::SaveChangesAndQuitApplication(),
            translationStrings::UnsavedChanges(), translationStrings::ThereHaveBeenChangesMade());
        if (answer == UtilsModule::kActionButton)
            return false; // quit without saving: no service question
        if (answer == UtilsModule::kCancelButton)
            return true; // review: stay open
        if (answer == UtilsModule::kAlternateButton) {
            saveSambaConfig();
            if (isDocumentModified())
                return true; // the save failed (and said so): the edits are not lost to the quit
        }
    }

    if (sambaRunning)
        return false;
    const int answer = UtilsModule::ShowMessageDialog(
        this, QStringLiteral("ask"), translationStrings::QuitApplication(), translationStrings::CancelQuit(),
        translationStrings::StartSambaServiceForMe(), translationStrings::SambaIsNotRunning(),
        translationStrings::SambaDoesntSeemToBeRunning());
    if (answer == UtilsModule::kCancelButton)
        return true;
    if (answer == UtilsModule::kAlternateButton)
        startSamba(); // its result does not matter: the window closes
    return false;
}

void MainConfig::Event_Close()
{
    saveStateToPrefs();
    // Closing the main window ends the program with status 0.
    if (platform::Application* app = platform::Application::instance())
        app->quit();
}

QRect MainConfig::bounds() const
{
    const QRect frame = geometry(); // the client area: menu bar and content
    const QSize content = contentSize();
    return QRect(frame.x(), frame.y(), content.width(), content.height());
}

void MainConfig::saveStateToPrefs()
{
    stores::SmartPreferences& prefs = stores::applicationPreferences();
    const QRect b = bounds();
    prefs.setValue(QStringLiteral("EditWindow.Left"), b.x());
    prefs.setValue(QStringLiteral("EditWindow.Top"), b.y());
    prefs.setValue(QStringLiteral("EditWindow.Width"), b.width());
    prefs.setValue(QStringLiteral("EditWindow.Height"), b.height());
    prefs.Sync(false);
}

// The window opens at the bounds saved when it last closed, when all four are stored; the size is kept
// within the window's limits and the position on a screen.
void MainConfig::restoreSavedBounds()
{
    const char* keys[] = {"EditWindow.Left", "EditWindow.Top", "EditWindow.Width", "EditWindow.Height"};
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        const QVariant v = platform::copyAppValue(QString::fromLatin1(keys[i]));
        bool ok = false;
        values[i] = v.toInt(&ok);
        if (platform::isNil(v) || !ok)
            return;
    }
    const int width = std::clamp(values[2], 600, 32000);
    const int height = std::clamp(values[3], 400, 32000);
    setContentSize(width, height);
    const QRect wanted(values[0], values[1], width, height);
    bool onScreen = false;
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(wanted))
            onScreen = true;
    }
    // Left and Top are the client area's (geometry, not the frame's that move() would set).
    if (onScreen)
        setGeometry(QRect(QPoint(values[0], values[1]), size()));
}

void MainConfig::Event_EnableMenuItems()
{
    if (platform::Application* app = platform::Application::instance())
        app->setAutoQuit(true);
    if (platform::MenuItem* item = WindowHelpTitle())
        item->setChecked(false);
    if (platform::MenuItem* item = WindowMainWindow())
        item->setChecked(true);
}

// The main window's service control: its privileged command protocol (start, poll, events, the
// command wait), starting and stopping Samba, the status poll, the status light and the service
// switch. The decisions are in service_commands, samba_status and status_display.
#include "mainwindow/main_config.h"

#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/cooperative_thread.h"
#include "platform/host_root.h"
#include "platform/list_box.h"
#include "platform/progress_wheel.h"
#include "platform/ticks.h"
#include "platform/timer.h"
#include "service/authorization_shell.h"
#include "service/launchd_jobs.h"
#include "service/run_authenticated.h"
#include "service/samba_status.h"
#include "service/service_commands.h"
#include "service/status_display.h"
#include "toolbox/exception_helpers.h"
#include "toolbox/mac_lock_button.h"
#include "toolbox/translation_strings.h"
#include "toolbox/utils_module.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPushButton>

namespace {

// A command that has not ended after this long is abandoned, and the lines after it are not started
// (none starts over a live one). launchctl's stop alone may take 5 s. Measured on the steady clock, not
// in ticks, so that a test that moves the tick counter on does not cut a command short.
constexpr qint64 kCommandLimitMs = 60 * 1000;
// How long the start check waits for smbd, and how often it looks.
constexpr int kStartCheckTicks = 600;
constexpr int kStartCheckProbeTicks = 60;
// The longest pause of a waiting loop's pass, after the event loop had its turn: waits never spin,
// and a wait for a command ends as soon as the command's output has come or ended.
constexpr int kWaitPassMs = 5;

constexpr char kLightProperty[] = "statusLight";

// Polls the shell until its program has ended; False when the limit passed first.
bool waitForShell(service::AuthorizationShell& shell)
{
    QElapsedTimer clock;
    clock.start();
    while (shell.IsLive()) {
        shell.Poll();
        if (!shell.IsLive())
            break;
        if (clock.elapsed() > kCommandLimitMs)
            return false;
        platform::yieldToOthers();
        shell.WaitForOutput(kWaitPassMs);
    }
    return true;
}

// Runs the tool's command lines one after the other; a line that fails ends the run.
void runLinesInTurn(MainConfig& window, const QStringList& lines)
{
    for (const QString& line : lines) {
        if (!window.runCommandAndWait(line))
            break;
        platform::yieldToOthers();
    }
}

} // namespace

// ------------------------------------------------------------------------------------------------
// The privileged command protocol

bool MainConfig::RunAuthenticated(const QString& commandLine, const QByteArray& standardInput)
{
    return service::runAuthenticated(service::RunAuthenticatedOwner::MainWindow, *myShell, commandLine,
                                     [this] { tmPoller->setMode(platform::Timer::ModeMultiple); }, standardInput);
}

bool MainConfig::runCommandAndWait(const QString& commandLine, QString* output)
{
    if (!waitForShell(*myShell))
        return false;
    const qsizetype before = shellResults.size();
    RunAuthenticated(commandLine);
    // Nothing was live before the start, so a live shell is this command.
    if (!myShell->IsLive())
        return false;
    const bool ended = waitForShell(*myShell);
    if (output)
        *output = shellResults.size() >= before ? shellResults.mid(before) : shellResults;
    return ended;
}

void MainConfig::tmPoller_Action()
{
    myShell->Poll();
}

void MainConfig::myShell_DataAvailable()
{
    shellResults += myShell->ReadAll();
}

void MainConfig::myShell_Completed()
{
    tmPoller->setMode(platform::Timer::ModeOff);
    continueShell = true;
}

bool MainConfig::sambaInstalledGet() const
{
    return msambaInstalled;
}

void MainConfig::sambaInstalledSet(bool value)
{
    msambaInstalled = value;
    if (value) {
        // The folder file type: dropped folders reach the share list's drag handlers.
        shareList->setAcceptDrops(true);
        shareList->viewport()->setAcceptDrops(true);
    }
}

// ------------------------------------------------------------------------------------------------
// Start, stop, status

void MainConfig::stopSamba()
{
    statusWheel->setVisible(true);
    runLinesInTurn(*this, service::stopLines(service::privilegedToolPath()));
    CheckSambaStatus();
}

bool MainConfig::startSamba()
{
    statusWheel->setVisible(true);
    runLinesInTurn(*this, service::startLines(service::privilegedToolPath()));
    CheckSambaStatus();

    // The running check looks for smbd itself every second rather than waiting for the
    // 5-second status poll.
    const std::int32_t t1 = platform::ticks();
    std::int32_t lastProbe = t1;
    while (!sambaRunning) {
        if (isClosed())
            return true;
        const std::int32_t now = platform::ticks();
        if (platform::ticksBetween(t1, now) > kStartCheckTicks) {
            const int answer = UtilsModule::ShowMessageDialog(
                this, QStringLiteral("stop"), translationStrings::Reset(), translationStrings::QuitApplication(),
                translationStrings::ReviewConfiguration(), translationStrings::ErrorStartingTheService(),
                translationStrings::ResetOSXServices());
            if (answer == UtilsModule::kActionButton) {
                resetServices();
                statusWheel->setVisible(false);
                return false;
            }
            if (answer == UtilsModule::kCancelButton) {
                if (platform::Application* app = platform::Application::instance(); app && app->quit())
                    return true;
            }
            statusWheel->setVisible(false);
            return true;
        }
        platform::yieldToOthers();
        platform::sleepCurrentThread(kWaitPassMs);
        if (platform::ticksBetween(lastProbe, platform::ticks()) >= kStartCheckProbeTicks) {
            lastProbe = platform::ticks();
            CheckSambaStatus();
        }
    }
    statusWheel->setVisible(false);
    return true;
}

void MainConfig::CheckSambaStatus()
{
    const bool running = service::runningSambaDaemons() > 0;
    // The status is fresh: the poll's next look comes a whole period later, so a stop or a start that
    // has just looked is not held up by a second ps while it waits for its commands.
    StatusLEDTimer->reset();
    if (running != sambaRunning) {
        sambaRunning = running;
        statusWheel->setVisible(false);
        contentArea()->repaint();
    }
    // The switch needs a configuration to start Samba with. A first save writes one after the poll
    // that found none, so the switch comes back with it while the window is unlocked.
    if (!QFile::exists(platform::hostPath(QString::fromLatin1(service::kSmbConf))))
        sambaMasterSwitch->setEnabled(false);
    else if (!MacLockButton1->Locked())
        sambaMasterSwitch->setEnabled(true);
}

void MainConfig::StatusLEDTimer_Action()
{
    CheckSambaStatus();
}

void MainConfig::Event_Paint(platform::Graphics& g)
{
    Q_UNUSED(g); // the light is drawn by its own canvas, which the server box would cover
    const service::StatusDisplay display = service::statusDisplay(sambaInstalled(), sambaProperly, sambaPresent,
                                                                  sambaRunning);
    sambaMasterSwitch->setText(display.switchCaption);
    if (!StatusNSImage->onPaint) {
        StatusNSImage->onPaint = [canvas = StatusNSImage](platform::Graphics& graphics) {
            const auto light = static_cast<service::StatusLight>(canvas->property(kLightProperty).toInt());
            service::drawStatusLight(graphics.painter(), QRect(0, 0, canvas->width(), canvas->height()), light);
        };
    }
    const QVariant light = static_cast<int>(display.light);
    if (StatusNSImage->property(kLightProperty) != light) {
        StatusNSImage->setProperty(kLightProperty, light);
        StatusNSImage->update();
    }
}

// ------------------------------------------------------------------------------------------------
// The service switch

void MainConfig::sambaMasterSwitch_Action()
{
    if (!(sambaInstalled() && sambaProperly && sambaPresent)) {
        installSamba();
        return;
    }
    if (sambaRunning) {
        stopSamba();
        return;
    }
    // Each failed try has passed through the start-error question answered with "Reset".
    while (!startSamba()) {
        ExceptionHelpers::Log(QStringLiteral("Couldn't start samba. Retrying..."), false);
        platform::yieldToOthers();
        if (isClosed())
            return;
    }
}

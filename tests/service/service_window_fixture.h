#pragma once
// The main window over a host root with Samba installed (SambaServiceHost, shared by the tests of a
// suite): the application started on the real bundle, the real tool through VELMO_AUTH, the questions
// answered from a script (Cancel once the script is used up), the installer sheet replaced by a step
// of the test's own, the browser by a URL recorder, and a forced quit that leaves the test instead of
// ending the process.

#include "samba_service_host.h"

#include "app/startup.h"
#include "app/velmo.h"
#include "service/forced_quit.h"
#include "mainwindow/main_config.h"
#include "platform/canvas.h"
#include "platform/cooperative_thread.h"
#include "platform/list_box.h"
#include "platform/progress_wheel.h"
#include "platform/message_dialog.h"
#include "platform/preferences_domain.h"
#include "platform/special_folder.h"
#include "platform/window.h"
#include "service/status_display.h"
#include "support/qt_printers.h"
#include "support/url_recorder.h"
#include "support/velmo_session.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <deque>

namespace service_test {

struct ForcedQuit {};

using Button = platform::MessageDialog::Button;

class ServiceWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { host = new SambaServiceHost; }
    static void TearDownTestSuite()
    {
        delete host;
        host = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(host && host->ready());
        // A test may run SetUp again to start afresh.
        questions.clear();
        answers.clear();
        modalWindows.clear();
        installerSheets = 0;
        opened.urls.clear();
        static QTemporaryDir preferences;
        qputenv("XDG_CONFIG_HOME", preferences.path().toUtf8());
        platform::setAppValue(QStringLiteral("donated"), true);
        platform::appSynchronize();
        qputenv("VELMO_AUTH", "grant");
        host->placeJobFiles();
        host->takeToolLog();
        platform::setExecutableFileForTesting(QStringLiteral(VELMO_BUNDLE_DIR) + QStringLiteral("/Contents/MacOS/Velmo"));
        previousExitHook = service::setExitHookForTesting([](int) { throw ForcedQuit {}; });
        previousInstallerStep = MainConfig::setInstallerSheetStepForTesting([this](MainConfig& window) {
            ++installerSheets;
            if (onInstallerSheet)
                onInstallerSheet(window);
        });
        platform::Window::setModalShownHook([this](platform::Window& shown) {
            modalWindows << QString::fromLatin1(shown.metaObject()->className());
            if (!shown.isClosed())
                shown.close();
        });
        platform::setMessageDialogResponder([this](const platform::ShownMessageDialog& shown) {
            questions << shown.dialog.message;
            if (answers.empty())
                return Button::Cancel;
            const Button answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }

    void TearDown() override
    {
        platform::setMessageDialogResponder({});
        platform::Window::setModalShownHook(nullptr);
        MainConfig::setInstallerSheetStepForTesting(previousInstallerStep);
        service::setExitHookForTesting(previousExitHook);
        closeVelmo();
        qunsetenv("VELMO_AUTH");
        if (host)
            host->stopJobs();
    }

    // The application and its window, opened: the start-up sequence runs.
    void open()
    {
        app = openVelmo();
        window = MainConfig::instance();
    }

    // What the window shows after a repaint: the switch's caption and the light.
    QString caption() const
    {
        window->contentArea()->grab();
        return window->sambaMasterSwitch->text();
    }
    service::StatusLight light() const
    {
        window->contentArea()->grab();
        return static_cast<service::StatusLight>(window->StatusNSImage->property("statusLight").toInt());
    }

    // The tool's command words of the log lines since the last call ("load -w /Library/..."), the
    // tool's own path left out.
    QStringList toolCommands()
    {
        QStringList words;
        for (const QString& line : host->takeToolLog()) {
            const qsizetype at = line.indexOf(QStringLiteral("WRAPPER: "));
            if (at >= 0)
                words << line.mid(at + 9).section(u' ', 1);
        }
        return words;
    }

    static SambaServiceHost* host;
    Velmo* app = nullptr;
    QPointer<MainConfig> window;
    QStringList questions;
    std::deque<Button> answers;
    QStringList modalWindows;
    int installerSheets = 0;
    std::function<void(MainConfig&)> onInstallerSheet;
    UrlRecorder opened;
    service::ExitHook previousExitHook;
    MainConfig::InstallerSheetStep previousInstallerStep;
};

inline SambaServiceHost* ServiceWindowTest::host = nullptr;

} // namespace service_test

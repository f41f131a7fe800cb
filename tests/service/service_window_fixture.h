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
#include "support/application_fixture.h"
#include "support/qt_printers.h"
#include "support/shown_status.h"
#include "support/url_recorder.h"
#include "support/velmo_session.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <deque>

namespace service_test {

using Button = platform::MessageDialog::Button;

class ServiceWindowTest : public ApplicationTest {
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
        answers.clear();
        installerSheets = 0;
        opened.urls.clear();
        // Questions left unscripted are cancelled.
        defaultAnswer = Button::Cancel;
        startSession(QStringLiteral(VELMO_BUNDLE_DIR) + QStringLiteral("/Contents/MacOS/Velmo"));
        markDonated();
        host->placeJobFiles();
        host->takeToolLog();
        previousInstallerStep = MainConfig::setInstallerSheetStepForTesting([this](MainConfig& window) {
            ++installerSheets;
            if (onInstallerSheet)
                onInstallerSheet(window);
        });
        closeModalWindows();
    }

    void TearDown() override
    {
        MainConfig::setInstallerSheetStepForTesting(previousInstallerStep);
        endSession();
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
    QString caption() const { return shownSwitchCaption(*window); }
    service::StatusLight light() const { return shownStatusLight(*window); }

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
    QPointer<MainConfig> window;
    int installerSheets = 0;
    std::function<void(MainConfig&)> onInstallerSheet;
    UrlRecorder opened;
    MainConfig::InstallerSheetStep previousInstallerStep;
};

inline SambaServiceHost* ServiceWindowTest::host = nullptr;

} // namespace service_test

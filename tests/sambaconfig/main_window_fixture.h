#pragma once
// The main window over a host root with the real testparm: the application started on the real bundle
// (its privileged tool and its default-configuration template), a dscacheutil that reports two local
// accounts, VELMO_AUTH=grant so that the tool runs for real (tests run as root), alerts recorded and
// answered, and a forced quit that leaves the test instead of ending the process.

#include "samba_host_root.h"

#include "app/startup.h"
#include "app/velmo.h"
#include "mainwindow/forced_quit.h"
#include "mainwindow/main_config.h"
#include "platform/cooperative_thread.h"
#include "platform/list_box.h"
#include "platform/message_dialog.h"
#include "platform/preferences_domain.h"
#include "platform/special_folder.h"
#include "stores/ini_file.h"
#include "toolbox/list_box_popup.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>

namespace window_test {

// What the forced quit throws in place of ending the process.
struct ForcedQuit {};

inline const QString kBundle = QStringLiteral(VELMO_BUNDLE_DIR);

// The row of a list whose column 0 holds the name; -1 when none does.
inline int rowNamed(const platform::ListBox& list, const QString& name)
{
    for (int r = 0; r < list.rowCount(); ++r)
        if (list.cell(r, 0).compare(name, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

inline platform::DictionaryRef shareOfRow(const platform::ListBox& list, int row)
{
    return list.rowTag(row).value<platform::DictionaryRef>();
}

class MainWindowTest : public ::testing::Test {
protected:
    // The smb.conf the host root starts with; empty: none.
    virtual QByteArray initialSmbConf() const { return SambaHostRoot::fixtureBytes("smb.conf"); }

    void SetUp() override
    {
        static QTemporaryDir preferences;
        qputenv("XDG_CONFIG_HOME", preferences.path().toUtf8());
        platform::setAppValue(QStringLiteral("donated"), true); // no donation sheet in the way
        platform::appSynchronize();
        qputenv("VELMO_AUTH", "grant");
        // A port nothing listens on: the default road falls back to the template at once.
        qputenv("VELMO_SERVICE_URL", "http://127.0.0.1:9");
        if (const QByteArray conf = initialSmbConf(); !conf.isEmpty())
            host.writeSmbConf(conf);
        host.addLocalUsers({QStringLiteral("alice"), QStringLiteral("bob")});
        // The job file in place too, so the start-up finds everything installed and asks nothing.
        host.writeSmbdJobFile();
        platform::setExecutableFileForTesting(kBundle + QStringLiteral("/Contents/MacOS/Velmo"));
        previousExitHook = mainwindow::setExitHookForTesting([](int) { throw ForcedQuit {}; });
        platform::setMessageDialogResponder([this](const platform::ShownMessageDialog& shown) {
            messages << shown.dialog.message;
            explanations << shown.dialog.explanation;
            return platform::MessageDialog::Button::Action;
        });

        app = startVelmo();
        app->raiseOpen();
        // The local user list comes from the start-up thread.
        while (app->userListThread() && app->userListThread()->isRunning())
            platform::yieldToOthers();
        window = MainConfig::instance();
    }

    void TearDown() override
    {
        platform::setMessageDialogResponder({});
        mainwindow::setExitHookForTesting(previousExitHook);
        if (Velmo* a = App()) {
            for (platform::Window* w : a->windows())
                delete w;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete App();
        platform::setExecutableFileForTesting(QString());
        qunsetenv("VELMO_AUTH");
        qunsetenv("VELMO_SERVICE_URL");
    }

    // The configuration read and the window filled, as the start-up does once Samba is found.
    void loadAndFill()
    {
        window->testConfigs();
        window->populateShares();
        window->populateServerDetails();
    }

    SambaHostRoot host;
    Velmo* app = nullptr;
    QPointer<MainConfig> window;
    QStringList messages;
    QStringList explanations;
    mainwindow::ExitHook previousExitHook;
};

} // namespace window_test

#pragma once
// The application shell under test: a bundle of the test's own, a preferences domain in a folder of
// the process's own, addresses opened with the system recorded instead of opened, and modal windows
// answered by a hook (by default: closed at once, so no test waits for a user), and the maker's web
// service at a closed loopback port unless a test serves it.

#include "app/menu_bar1.h"
#include "app/startup.h"
#include "app/velmo.h"
#include "platform/preferences_domain.h"
#include "platform/scoped_env.h"
#include "platform/special_folder.h"
#include "platform/ticks.h"
#include "platform/window.h"
#include "support/private_preferences.h"
#include "support/qt_printers.h"
#include "support/url_recorder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace app_test {



inline void clearDonationKeys()
{
    for (const char* key : {"donated", "lastReminded", "notifiedDonation"})
        platform::removeAppValue(QString::fromLatin1(key));
    platform::appSynchronize();
}

class AppShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        usePrivatePreferences();
        clearDonationKeys();
        ASSERT_TRUE(bundle.isValid());
        QDir(bundle.path()).mkpath(QStringLiteral("Velmo.app/Contents/MacOS"));
        QDir(bundle.path()).mkpath(QStringLiteral("Velmo.app/Contents/Resources"));
        platform::setExecutableFileForTesting(bundle.filePath(QStringLiteral("Velmo.app/Contents/MacOS/Velmo")));
        // The main window's update check asks the maker's web service: here a loopback port that
        // refuses at once, so no test waits on a name lookup or reaches outside the machine.
        qputenv("VELMO_SERVICE_URL", "http://127.0.0.1:1");
        platform::Window::setModalShownHook([this](platform::Window& shown) {
            modalWindows << QString::fromLatin1(shown.metaObject()->className());
            if (modalAnswer)
                modalAnswer(shown);
            if (!shown.isClosed())
                shown.close();
        });
    }
    void TearDown() override
    {
        platform::Window::setModalShownHook(nullptr);
        if (Velmo* app = App()) {
            for (platform::Window* w : app->windows())
                delete w;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete App();
        platform::setExecutableFileForTesting(QString());
        platform::setTicksForTesting(std::nullopt);
        qunsetenv("VELMO_SERVICE_URL");
    }

    QString resourcesPath(const QString& name = {}) const
    {
        return bundle.filePath(QStringLiteral("Velmo.app/Contents/Resources/") + name);
    }

    ScopedEnv noService{"VELMO_SERVICE_URL", "http://127.0.0.1:1"};
    QTemporaryDir bundle;
    UrlRecorder opened;
    QStringList modalWindows;
    std::function<void(platform::Window&)> modalAnswer;
};

} // namespace app_test

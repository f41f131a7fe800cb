#pragma once
// The main window under test: the application shell made as at start-up, with a bundle of the test's
// own, a preferences domain in a folder of the process's own (the donation reminder not due), the
// maker's web service pointed at a closed loopback port unless a test serves one, modal windows closed
// at once, and the three-button questions answered from a script.

#include "app/menu_bar1.h"
#include "app/startup.h"
#include "app/velmo.h"
#include "mainwindow/main_config.h"
#include "platform/message_dialog.h"
#include "platform/preferences_domain.h"
#include "platform/special_folder.h"
#include "platform/window.h"
#include "support/private_preferences.h"
#include "support/qt_printers.h"
#include "support/url_recorder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <deque>

namespace mainwindow_test {



inline const char* const kBoundsKeys[] = {"EditWindow.Left", "EditWindow.Top", "EditWindow.Width",
                                          "EditWindow.Height"};

inline void clearBounds()
{
    for (const char* key : kBoundsKeys)
        platform::removeAppValue(QString::fromLatin1(key));
    platform::appSynchronize();
}

inline bool boundsStored()
{
    for (const char* key : kBoundsKeys) {
        if (!platform::isNil(platform::copyAppValue(QString::fromLatin1(key))))
            return true;
    }
    return false;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        usePrivatePreferences();
        platform::setAppValue(QStringLiteral("donated"), true);
        platform::removeAppValue(QStringLiteral("lastReminded"));
        clearBounds();
        ASSERT_TRUE(bundle.isValid());
        QDir(bundle.path()).mkpath(QStringLiteral("Velmo.app/Contents/MacOS"));
        QDir(bundle.path()).mkpath(QStringLiteral("Velmo.app/Contents/Resources/Velmo_wrapper"));
        platform::setExecutableFileForTesting(bundle.filePath(QStringLiteral("Velmo.app/Contents/MacOS/Velmo")));
        // Nothing listens on port 1: the update check fails at once.
        qputenv("VELMO_SERVICE_URL", "http://127.0.0.1:1");
        platform::Window::setModalShownHook([this](platform::Window& shown) {
            modalWindows << QString::fromLatin1(shown.metaObject()->className());
            if (!shown.isClosed())
                shown.close();
        });
        platform::setMessageDialogResponder([this](const platform::ShownMessageDialog& shown) {
            // The start-up's installation question (no Samba here) is the service tests' concern.
            if (shown.dialog.actionButton.caption == QStringLiteral("Install Samba for me"))
                return platform::MessageDialog::Button::Cancel;
            questions << shown.dialog.message;
            captions << shown.shownCaptions();
            questionParents << shown.parent;
            if (answers.empty())
                return platform::MessageDialog::Button::None;
            const platform::MessageDialog::Button answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }

    void TearDown() override
    {
        platform::setMessageDialogResponder(nullptr);
        platform::Window::setModalShownHook(nullptr);
        if (Velmo* app = App()) {
            for (platform::Window* w : app->windows())
                delete w;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete App();
        platform::setExecutableFileForTesting(QString());
        qunsetenv("VELMO_SERVICE_URL");
    }

    // The application and its main window, made as at start-up; the window's Open event is held back
    // until open() (as the application's own Open event comes first).
    MainConfig* build()
    {
        app = startVelmo();
        main = MainConfig::instance();
        return main;
    }

    // build(), then the Open events: the window runs its start-up sequence and is shown.
    MainConfig* open()
    {
        if (!app)
            build();
        app->raiseOpen();
        QCoreApplication::processEvents();
        return main;
    }

    QTemporaryDir bundle;
    UrlRecorder opened;
    Velmo* app = nullptr;
    MainConfig* main = nullptr;
    QStringList modalWindows;
    // The three-button questions: their messages and shown captions, and the answers to give in turn.
    QStringList questions;
    QList<QStringList> captions;
    QList<QWidget*> questionParents;
    std::deque<platform::MessageDialog::Button> answers;
};

} // namespace mainwindow_test

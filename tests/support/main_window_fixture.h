#pragma once
// The application and its main window under test, as at start-up: a preferences domain in a folder of
// the process's own, the maker's web service at a closed loopback port, addresses opened with the
// system recorded instead of opened, modal windows closed at once (after an optional answer), the
// three-button questions recorded and answered from a script, and a forced quit that leaves the test
// instead of ending the process.
//
// Every test runs over a host root with the real testparm and an smb.conf (initialSmbConf), so the
// window's start-up finds a configuration to show, as on a machine with Samba, and the privileged
// tool is granted (VELMO_AUTH=grant; tests run as root).
//
// MainWindowTest: a bundle of the test's own holding the real tool, the donation reminder not due, a
//   [global]-only smb.conf (no share is shown after the start-up).
// AppShellTest: the same, on a fresh preferences domain (the reminder due) and without the privileged
//   tool's folder in the bundle.
// SambaWindowTest: the real bundle (its default-configuration template too), the fixtures' smb.conf
//   with its shares, alerts answered with their first button, the window opened in SetUp.

#include "support/application_fixture.h"
#include "support/qt_printers.h"
#include "support/samba_host_root.h"
#include "support/url_recorder.h"
#include "support/velmo_session.h"

#include "app/menu_bar1.h"
#include "app/startup.h"
#include "app/velmo.h"
#include "service/forced_quit.h"
#include "mainwindow/main_config.h"
#include "platform/cooperative_thread.h"
#include "platform/list_box.h"
#include "platform/message_dialog.h"
#include "platform/preferences_domain.h"
#include "platform/special_folder.h"
#include "platform/ticks.h"
#include "platform/window.h"
#include "stores/ini_file.h"
#include "toolbox/list_box_popup.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>

namespace window_test {

inline const QString kBundle = QStringLiteral(VELMO_BUNDLE_DIR);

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

inline void clearDonationKeys()
{
    for (const char* key : {"donated", "lastReminded", "notifiedDonation"})
        platform::removeAppValue(QString::fromLatin1(key));
    platform::appSynchronize();
}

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

class MainWindowTest : public ApplicationTest {
protected:
    void SetUp() override
    {
        startSession(executable());
        if (reminderDue) {
            clearDonationKeys();
        } else {
            markDonated();
            platform::removeAppValue(QStringLiteral("lastReminded"));
        }
        clearBounds();
        if (const QByteArray conf = initialSmbConf(); !conf.isEmpty())
            host.writeSmbConf(conf);
        host.addLocalUsers({QStringLiteral("alice"), QStringLiteral("bob")});
        // The job file in place too, so the start-up finds everything installed and asks nothing.
        host.writeSmbdJobFile();
        closeWebService();
        closeModalWindows();
    }

    void TearDown() override
    {
        endSession();
        platform::setTicksForTesting(std::nullopt);
    }

    // A window opened on a host root of a test's own, without the job file, is not sent to install
    // Samba: start-up would ask again after each installation.
    Button unscriptedAnswer(const platform::ShownMessageDialog& shown) override
    {
        if (shown.dialog.actionButton.caption == QStringLiteral("Install Samba for me"))
            return Button::Cancel;
        return defaultAnswer;
    }

    // The smb.conf the host root starts with; empty: none.
    virtual QByteArray initialSmbConf() const
    {
        return "[global]\n   netbios name = FIXTUREHOST\n   server string = Fixture Server\n";
    }

    // The program's executable: by default in a bundle of the test's own.
    virtual QString executable()
    {
        EXPECT_TRUE(bundle.isValid());
        QDir(bundle.path()).mkpath(QStringLiteral("Velmo.app/Contents/MacOS"));
        QDir(bundle.path()).mkpath(resourcesPath());
        if (toolFolder) {
            const QString tool = QStringLiteral("Velmo_wrapper/Velmo_wrapper");
            QDir(bundle.path()).mkpath(resourcesPath(QStringLiteral("Velmo_wrapper")));
            QFile::link(kBundle + QStringLiteral("/Contents/Resources/") + tool, resourcesPath(tool));
        }
        return bundle.filePath(QStringLiteral("Velmo.app/Contents/MacOS/Velmo"));
    }

    QString resourcesPath(const QString& name = {}) const
    {
        return bundle.filePath(QStringLiteral("Velmo.app/Contents/Resources/") + name);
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

    // Chosen in a derived fixture's constructor (defaultAnswer too).
    bool reminderDue = false;
    bool toolFolder = true;

    SambaHostRoot host;
    QTemporaryDir bundle;
    UrlRecorder opened;
    QPointer<MainConfig> main;
};

class AppShellTest : public MainWindowTest {
protected:
    AppShellTest()
    {
        reminderDue = true;
        toolFolder = false;
    }
};

class SambaWindowTest : public MainWindowTest {
protected:
    SambaWindowTest() { defaultAnswer = platform::MessageDialog::Button::Action; }

    QByteArray initialSmbConf() const override { return SambaHostRoot::fixtureBytes("smb.conf"); }

    QString executable() override { return kBundle + QStringLiteral("/Contents/MacOS/Velmo"); }

    void SetUp() override
    {
        MainWindowTest::SetUp();
        open();
        // The local user list comes from the start-up thread.
        while (app->userListThread() && app->userListThread()->isRunning())
            platform::yieldToOthers();
    }

    // The configuration read and the window filled, as the start-up does once Samba is found.
    void loadAndFill()
    {
        main->testConfigs();
        main->populateShares();
        main->populateServerDetails();
    }
};

} // namespace window_test

#pragma once
// The installer sheet on a fresh host root with the maker's web service on loopback: the real tool
// of the built bundle (VELMO_AUTH=grant unless a test says otherwise), an installer cache of the
// test's own, the application and its main window made as at start-up, and the message boxes
// answered at once and recorded. Everything it started ends with it.

#include "support/velmo_session.h"
#include "service/forced_quit.h"
#include "stores/ini_file.h"
#include "app/startup.h"
#include "app/velmo.h"
#include "installer/download_and_install.h"
#include "mainwindow/main_config.h"
#include "platform/message_dialog.h"
#include "platform/preferences_domain.h"
#include "platform/special_folder.h"
#include "platform/window.h"
#include "standins/host_root_fixture.h"
#include "support/application_fixture.h"
#include "support/qt_printers.h"
#include "support/url_recorder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>

namespace installer_test {

class InstallerSheetTest : public ApplicationTest {
protected:
    // Switches of the web service for the whole test; the authorization's scripted answer.
    void start(const QStringList& switches = {}, const QByteArray& auth = "grant")
    {
        ASSERT_TRUE(host.laidOut());
        ASSERT_TRUE(host.startWebService(switches));
        startSession(QStringLiteral(VELMO_BUNDLE_DIR "/Contents/MacOS/Velmo"));
        markDonated();
        qputenv("VELMO_ROOT", host.path().toUtf8());
        qputenv("VELMO_SERVICE_URL", host.serviceUrl().toUtf8());
        qputenv("VELMO_AUTH", auth);
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        closeModalWindows();
        app = startVelmo();
        main = MainConfig::instance();
        // Without Samba and without "Install Samba for me" the start-up would end the program, as
        // it finds no configuration to show; the sheet is opened here from a window that shows an
        // empty one. Should the start-up end all the same, that fails the test instead of ending
        // the process.
        main->thisConf = std::make_shared<stores::classINI_FILE>(data.filePath(QStringLiteral("empty.conf")), false);
        try {
            app->raiseOpen();
        } catch (const ForcedQuit&) {
            ADD_FAILURE() << "the start-up ended the program";
        }
        QCoreApplication::processEvents();
        messages.clear();
    }

    // The stock installer image with a padding file of that many bytes, under the stock name.
    QString paddedImage(qint64 padding)
    {
        const QString image = images.filePath(QStringLiteral("samba3-3.6.25.dmg"));
        QProcess script;
        script.start(QStringLiteral("bash"), {HostRoot::standinsDir() + QStringLiteral("/make-samba-image.sh"), image,
                                              QStringLiteral("3.6.25"), QStringLiteral("Samba3"),
                                              QString::number(padding)});
        script.waitForFinished(120000);
        return script.exitCode() == 0 ? image : QString();
    }

    void TearDown() override
    {
        if (DownloadAndInstall* sheet = DownloadAndInstall::existingInstance())
            sheet->close();
        endSession();
        for (const char* name : {"VELMO_ROOT", "VELMO_SERVICE_URL", "XDG_DATA_HOME"})
            qunsetenv(name);
    }

    // Processes events until the condition holds; false when it never did within a generous limit
    // (a stuck road, not a slow one).
    static bool waitFor(const std::function<bool()>& condition, int limitMs = 180000)
    {
        QDeadlineTimer limit(limitMs);
        while (!condition()) {
            if (limit.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // Opens a new sheet and goes to its progress page; the sheet, or nullptr when it closed.
    DownloadAndInstall* toProgressPage()
    {
        DownloadAndInstall* sheet = DownloadAndInstall::instance();
        if (sheet->isClosed())
            return nullptr;
        sheet->OK0b->click();
        sheet->OK1b->click();
        return sheet;
    }

    // Waits until the sheet has finished, one way or the other: closed, failed, or at its last step
    // ("done" alone may come from an earlier step marker).
    static bool settles(DownloadAndInstall* sheet)
    {
        QPointer<DownloadAndInstall> watched(sheet);
        return waitFor([&] {
            return !watched || watched->isClosed() || watched->threadState == QLatin1String("failed") ||
                   (watched->threadState == QLatin1String("done") && watched->OK2b->isEnabled());
        });
    }

    QString cacheFolder() const { return data.path() + QStringLiteral("/Velmo"); }
    QStringList cacheEntries() const
    {
        return QDir(cacheFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QString serviceLog() const
    {
        QFile log(host.at(QStringLiteral("/private/var/log/velmo-webservice.log")));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
    bool systemJobLoaded(const QString& label) const
    {
        return host.run(QStringLiteral("/bin/launchctl"), {QStringLiteral("list"), label}).exitCode == 0;
    }
    bool anyJobFile() const
    {
        return QFile::exists(host.at(QStringLiteral("/Library/LaunchDaemons/org.samba.smbd.plist"))) ||
               QFile::exists(host.at(QStringLiteral("/Library/LaunchDaemons/org.samba.nmbd.plist")));
    }
    bool flagsSet() const { return main->sambaPresent || main->sambaInstalled() || main->sambaProperly; }

    HostRoot host;
    QTemporaryDir data;
    QTemporaryDir images;
    UrlRecorder opened;
    MainConfig* main = nullptr;
};

} // namespace installer_test

// Takes a picture of each of Velmo's windows as the user meets them, into the folder given: the main
// window once its start-up and a first status check are done (every question answered with Cancel),
// the installer sheet's first page, the user window and the uninstaller sheet; with "mainwindow" after
// the folder, the main window's alone. Run by scripts/screenshot-windows.sh and
// scripts/screenshot-mainwindow.sh under Xvfb.

#include "app/startup.h"
#include "app/velmo.h"
#include "installer/download_and_install.h"
#include "mainwindow/main_config.h"
#include "platform/message_dialog.h"
#include "platform/special_folder.h"
#include "platform/window.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmo"));
    if (argc < 2 || (argc == 3 && std::strcmp(argv[2], "mainwindow") != 0) || argc > 3) {
        std::fprintf(stderr, "usage: window_pictures FOLDER [mainwindow]\n");
        return 1;
    }
    const bool mainWindowOnly = argc == 3;
    const QDir out(QString::fromLocal8Bit(argv[1]));
    platform::setExecutableFileForTesting(QStringLiteral(VELMO_BUNDLE_DIR "/Contents/MacOS/Velmo"));
    platform::setMessageDialogResponder(
        [](const platform::ShownMessageDialog&) { return platform::MessageDialog::Button::Cancel; });
    QString next;
    platform::Window::setModalShownHook([&](platform::Window& shown) {
        QApplication::processEvents();
        shown.grab().save(out.filePath(next));
        shown.close();
    });
    Velmo* app = startVelmo();
    app->raiseOpen();
    MainConfig* main = MainConfig::instance();
    // The status light as the first poll sets it, without waiting for the poll's timer.
    main->CheckSambaStatus();
    QApplication::processEvents();
    main->grab().save(out.filePath(QStringLiteral("mainwindow.png")));
    if (mainWindowOnly)
        return 0;
    next = QStringLiteral("installer.png");
    DownloadAndInstall::instance()->showModalWithin(main);
    next = QStringLiteral("userwindow.png");
    app->chooseMenuItem(QStringLiteral("ActionsManageUsers"));
    next = QStringLiteral("uninstaller.png");
    app->chooseMenuItem(QStringLiteral("ActionsUninstallSamba"));
    std::fflush(nullptr);
    return 0;
}

// Takes a picture of each of Velmo's windows as the user meets them, into the folder given: the main
// window after a start-up whose installation question was cancelled, the installer sheet's first
// page, the user window and the uninstaller sheet. Run by scripts/screenshot-windows.sh under Xvfb.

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

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmo"));
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_pictures FOLDER\n");
        return 1;
    }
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
    QApplication::processEvents();
    main->grab().save(out.filePath(QStringLiteral("mainwindow.png")));
    next = QStringLiteral("installer.png");
    DownloadAndInstall::instance()->showModalWithin(main);
    next = QStringLiteral("userwindow.png");
    app->chooseMenuItem(QStringLiteral("ActionsManageUsers"));
    next = QStringLiteral("uninstaller.png");
    app->chooseMenuItem(QStringLiteral("ActionsUninstallSamba"));
    std::fflush(nullptr);
    return 0;
}

// Velmo's start as its own main() makes it, ended as soon as the main window's lists are filled: the
// program the whole-start benchmark times and measures. Exit status 0 when both lists were filled
// (the share list with VELMO_PROBE_SHARES rows, 1,000 when it is not set); 2 when a question came up
// (the host root was not what the benchmark laid out); 1 otherwise.
#include "app/startup.h"
#include "app/velmo.h"
#include "mainwindow/main_config.h"
#include "platform/allocator_tuning.h"
#include "platform/list_box.h"
#include "platform/message_dialog.h"
#include "platform/special_folder.h"
#include "sambaconfig/early_reading.h"
#include "toolbox/list_box_popup.h"

#include <QApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    platform::tuneAllocator();
    sambaconfig::startEarlyReading();
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmo"));
    // The bundle's resources, as the real program finds them beside its executable.
    platform::setExecutableFileForTesting(QStringLiteral(VELMO_BUNDLE_DIR "/Contents/MacOS/Velmo"));
    platform::setMessageDialogResponder([](const platform::ShownMessageDialog& shown) {
        std::fprintf(stderr, "question: %s\n", qPrintable(shown.dialog.message));
        std::fflush(stderr);
        ::_exit(2);
        return platform::MessageDialog::Button::Cancel;
    });
    Velmo* app = startVelmo();
    app->raiseOpen();
    MainConfig* window = MainConfig::instance();
    const QByteArray expected = qgetenv("VELMO_PROBE_SHARES");
    const int shares = expected.isEmpty() ? 1000 : expected.toInt();
    const bool filled = window->shareList->rowCount() == shares && window->advServerConfigList->rowCount() > 0;
    std::fflush(nullptr);
    ::_exit(filled ? 0 : 1);
}

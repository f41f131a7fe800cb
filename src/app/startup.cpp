#include "app/startup.h"

#include "app/file_types.h"
#include "app/menu_bar1.h"
#include "app/velmo.h"
#include "mainwindow/main_config.h"
#include "platform/http_socket.h"
#include "platform/system_log.h"

#include <exception>

Velmo* startVelmo()
{
    FileTypes::_Initialize();
    auto* app = new Velmo();
    app->setMenuBar(MenuBar1::instance());
    app->AddMenuHandlers();
    MainConfig::instance();
    // The update check and the downloads need the HTTP library; it is opened while the window starts up.
    platform::prepareHttpInBackground();
    return app;
}

int runVelmo()
{
    try {
        Velmo* app = startVelmo();
        return app->run();
    } catch (const std::exception& error) {
        platform::systemLog(platform::kLogCritical, QStringLiteral("Velmo: unhandled exception: ") + QString::fromUtf8(error.what()));
    } catch (...) {
        platform::systemLog(platform::kLogCritical, QStringLiteral("Velmo: unhandled exception"));
    }
    return 1;
}

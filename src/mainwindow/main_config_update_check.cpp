// The update check: once a run, at the end of the window's Open event.
#include "mainwindow/main_config.h"

#include "mainwindow/update_check.h"
#include "platform/application.h"
#include "platform/label.h"
#include "toolbox/linking_static_text.h"
#include "toolbox/web_service.h"

namespace {

// The running application's version, "major.minor.bug".
QString runningVersion()
{
    if (platform::Application* app = platform::Application::instance())
        return QStringLiteral("%1.%2.%3").arg(app->majorVersion()).arg(app->minorVersion()).arg(app->bugVersion());
    return QStringLiteral(VELMO_VERSION);
}

} // namespace

void MainConfig::updateLabel_Open()
{
    updateLabel->url = mainwindow::updatePageUrl(mainwindow::makerServiceBase());
}

void MainConfig::checkUpdates()
{
    if (!mainwindow::updateIsAnnounced(webService::fetchDocument, mainwindow::makerServiceBase(),
                                       webService::userAgent(), runningVersion()))
        return;
    donateLabel->setVisible(false);
    updateLabel->setVisible(true);
}

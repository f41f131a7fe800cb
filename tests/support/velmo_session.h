#pragma once
// The application's run as a test sees it: started with its main window opened (the start-up
// sequence has run and the local user list is in), and ended with every window and the application
// object gone and the bundle's executable forgotten.

#include "app/startup.h"
#include "app/velmo.h"
#include "mainwindow/main_config.h"
#include "platform/cooperative_thread.h"
#include "platform/special_folder.h"
#include "platform/window.h"

#include <QCoreApplication>

inline Velmo* openVelmo()
{
    Velmo* app = startVelmo();
    app->raiseOpen();
    while (app->userListThread() && app->userListThread()->isRunning())
        platform::yieldToOthers();
    return app;
}

inline void closeVelmo()
{
    if (Velmo* app = App()) {
        for (platform::Window* w : app->windows())
            delete w;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete App();
    platform::setExecutableFileForTesting(QString());
}

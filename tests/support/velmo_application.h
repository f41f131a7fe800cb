#pragma once
// Ends the application a test started with startVelmo(): every window deleted, then the application
// object, and the bundle's executable forgotten.

#include "app/velmo.h"
#include "platform/special_folder.h"
#include "platform/window.h"

#include <QCoreApplication>

inline void endVelmoForTesting()
{
    if (Velmo* app = App()) {
        for (platform::Window* w : app->windows())
            delete w;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete App();
    platform::setExecutableFileForTesting(QString());
}

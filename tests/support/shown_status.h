#pragma once
// What the main window's service control shows once a repaint has brought it up to date: the
// master switch's caption and the status light.

#include "mainwindow/main_config.h"
#include "platform/canvas.h"
#include "service/status_display.h"

#include <QPushButton>

inline QString shownSwitchCaption(MainConfig& window)
{
    window.contentArea()->grab();
    return window.sambaMasterSwitch->text();
}

inline service::StatusLight shownStatusLight(MainConfig& window)
{
    window.contentArea()->grab();
    return static_cast<service::StatusLight>(window.StatusNSImage->property("statusLight").toInt());
}

// The configuration-editing handlers of the main window that are still placeholders: the share list's
// drag and drop, keys and drawing, the share path popup and the choose-folder sheet. Each does nothing
// yet (a Boolean handler answers False). Reading, saving, the share list model, the parameter lists,
// the server fields, the details pages and the editing of the parameter lists are in the
// main_config_*.cpp files beside this one.
#include "mainwindow/main_config.h"

// ------------------------------------------------------------------------------------------------
// Share list

void MainConfig::shareList_DropObject(platform::DragItem& obj, int action)
{
    Q_UNUSED(obj);
    Q_UNUSED(action);
}

void MainConfig::shareList_DragExit(platform::DragItem& obj, int action)
{
    Q_UNUSED(obj);
    Q_UNUSED(action);
}

bool MainConfig::shareList_CellTextPaint(platform::Graphics& g, int row, int column, int x, int y)
{
    Q_UNUSED(g);
    Q_UNUSED(row);
    Q_UNUSED(column);
    Q_UNUSED(x);
    Q_UNUSED(y);
    return false;
}

bool MainConfig::shareList_CellBackgroundPaint(platform::Graphics& g, int row, int column)
{
    Q_UNUSED(g);
    Q_UNUSED(row);
    Q_UNUSED(column);
    return false;
}

bool MainConfig::shareList_DragEnter(platform::DragItem& obj, int action)
{
    Q_UNUSED(obj);
    Q_UNUSED(action);
    return false;
}

bool MainConfig::shareList_KeyDown(const QString& key)
{
    Q_UNUSED(key);
    return false;
}

// ------------------------------------------------------------------------------------------------
// Share path popup

void MainConfig::selectPathMenu_Change() {}

void MainConfig::buildFileMenuPath(const QString& path)
{
    Q_UNUSED(path);
}

// ------------------------------------------------------------------------------------------------
// Choose-folder sheet

void MainConfig::AddNewSharedDriveButton_Action() {}
void MainConfig::HandleCancel() {}

void MainConfig::HandleChoose(const QList<platform::FolderItem>& items)
{
    Q_UNUSED(items);
}

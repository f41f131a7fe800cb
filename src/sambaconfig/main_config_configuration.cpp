// The configuration-editing handlers of the main window that are still placeholders: the server
// fields, the details pages and the editing of the parameter lists. Each does nothing yet (a Boolean
// handler answers False). Reading, saving, the share list model, the share list's own interaction,
// the path popup, the choose-folder sheet and the parameter lists are in the main_config_*.cpp files
// beside this one.
#include "mainwindow/main_config.h"

// ------------------------------------------------------------------------------------------------
// Server fields

bool MainConfig::netbiosNameF_KeyDown(const QString& key)
{
    Q_UNUSED(key);
    return false;
}

void MainConfig::netbiosNameF_TextChange() {}

bool MainConfig::descriptionF_KeyDown(const QString& key)
{
    Q_UNUSED(key);
    return false;
}

void MainConfig::descriptionF_TextChange() {}

// ------------------------------------------------------------------------------------------------
// Details pages and basic share fields

bool MainConfig::sharedDriveDetailsBox_KeyDown(const QString& key)
{
    Q_UNUSED(key);
    return false;
}

void MainConfig::SharedDriveDetailsPane_Change() {}
void MainConfig::shareDetailsButton_Action() {}
void MainConfig::shareDetailsCancelButton_Action() {}
void MainConfig::shareDetailsButton1_Action() {}
void MainConfig::shareDetailsCancelButton1_Action() {}
void MainConfig::shareDetailsButton11_Action() {}
void MainConfig::ShareDescriptionField_TextChange() {}
void MainConfig::shareReadOnlyCheckbox_Action() {}
void MainConfig::shareGuestCheckbox_Action() {}
void MainConfig::ShareNameField_TextChange() {}
void MainConfig::AdvancedSettingsButton_Action() {}
void MainConfig::AdvancedSharedDetailsButton_Action() {}
void MainConfig::ManageSharedHomesButton_Action() {}

// ------------------------------------------------------------------------------------------------
// Parameter lists

void MainConfig::advShareConfigList_Open() {}

bool MainConfig::advShareConfigList_CellBackgroundPaint(platform::Graphics& g, int row, int column)
{
    Q_UNUSED(g);
    Q_UNUSED(row);
    Q_UNUSED(column);
    return false;
}

void MainConfig::advShareConfigList_CellAction(int row, int column)
{
    Q_UNUSED(row);
    Q_UNUSED(column);
}

void MainConfig::advShareConfigList_MenuAction(int row, int column, const platform::PopupMenu::Item* item)
{
    Q_UNUSED(row);
    Q_UNUSED(column);
    Q_UNUSED(item);
}

void MainConfig::advServerConfigList_Open() {}

bool MainConfig::advServerConfigList_CellBackgroundPaint(platform::Graphics& g, int row, int column)
{
    Q_UNUSED(g);
    Q_UNUSED(row);
    Q_UNUSED(column);
    return false;
}

void MainConfig::advServerConfigList_CellAction(int row, int column)
{
    Q_UNUSED(row);
    Q_UNUSED(column);
}

void MainConfig::advServerConfigList_MenuAction(int row, int column, const platform::PopupMenu::Item* item)
{
    Q_UNUSED(row);
    Q_UNUSED(column);
    Q_UNUSED(item);
}

// ------------------------------------------------------------------------------------------------
// Overlay

void MainConfig::OverlayCanvas_Paint(platform::Graphics& g)
{
    Q_UNUSED(g);
}

// ------------------------------------------------------------------------------------------------
// Server fields

void MainConfig::populateGlobals() {}

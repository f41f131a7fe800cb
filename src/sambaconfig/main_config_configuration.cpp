// The configuration-editing operations of the main window (Parts 5.101 to 5.114): reading the
// configuration through testparm, the server fields, saving smb.conf, the share dictionaries and the
// share list, the share path popup, the parameter lists, the details pages and the choose-folder
// sheet.
//
// Placeholders: every method and handler here does nothing yet (a Boolean handler answers False, a
// method with a result gives the empty one). The configuration-editing issue replaces them.
#include "mainwindow/main_config.h"

// ------------------------------------------------------------------------------------------------
// Share list (Parts 5.104, 5.108)

void MainConfig::shareList_DropObject(platform::DragItem& obj, int action)
{
    Q_UNUSED(obj);
    Q_UNUSED(action);
}

void MainConfig::shareList_Change() {}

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
// Server fields (Part 5.102)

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
// Details pages and basic share fields (Part 5.109)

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
// Parameter lists (Part 5.110)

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
// Share path popup (Part 5.105)

void MainConfig::selectPathMenu_Change() {}

void MainConfig::buildFileMenuPath(const QString& path)
{
    Q_UNUSED(path);
}

// ------------------------------------------------------------------------------------------------
// Choose-folder sheet (Part 5.114)

void MainConfig::AddNewSharedDriveButton_Action() {}
void MainConfig::HandleCancel() {}

void MainConfig::HandleChoose(const QList<platform::FolderItem>& items)
{
    Q_UNUSED(items);
}

// ------------------------------------------------------------------------------------------------
// Overlay (Part 5.108)

void MainConfig::OverlayCanvas_Paint(platform::Graphics& g)
{
    Q_UNUSED(g);
}

// ------------------------------------------------------------------------------------------------
// Reading the configuration (Part 5.101)

bool MainConfig::loadConfigs(bool useDefaults)
{
    Q_UNUSED(useDefaults);
    return false;
}

void MainConfig::getHostname() {}
void MainConfig::testConfigs() {}

// ------------------------------------------------------------------------------------------------
// Server fields (Part 5.102)

void MainConfig::populateGlobals() {}

// ------------------------------------------------------------------------------------------------
// Saving (Part 5.103)

void MainConfig::saveSambaConfig() {}

// ------------------------------------------------------------------------------------------------
// Share dictionaries and the share list (Part 5.104)

void MainConfig::populateShares() {}

platform::DictionaryRef MainConfig::addShare(const platform::FolderItem& folder, const QString& name)
{
    Q_UNUSED(folder);
    Q_UNUSED(name);
    return nullptr;
}

void MainConfig::addShareRow(const platform::FolderItem& folder)
{
    Q_UNUSED(folder);
}

void MainConfig::addShareRow(const platform::DictionaryRef& share, bool selectIt)
{
    Q_UNUSED(share);
    Q_UNUSED(selectIt);
}

void MainConfig::UpdateShareRow() {}

void MainConfig::parseAdvancedShare(int row)
{
    Q_UNUSED(row);
}

// ------------------------------------------------------------------------------------------------
// Parameter lists (Parts 5.106, 5.107)

void MainConfig::populateShareDetails() {}
void MainConfig::populateServerDetails() {}

// "Add new shared drive": the choose-folder sheet on the main window, whose one chosen folder becomes a
// new read-only share, as a folder dropped on the share list without the Option key does.
#include "mainwindow/main_config.h"

#include "platform/folder_dialogs.h"
#include "platform/message_dialog.h"
#include "toolbox/translation_strings.h"

void MainConfig::AddNewSharedDriveButton_Action()
{
    platform::ChooseFolderSheet sheet;
    sheet.onChoose = [this](const QList<platform::FolderItem>& items) { HandleChoose(items); };
    // Cancelling the sheet changes nothing: no handler.
    sheet.showWithin(this);
}

void MainConfig::HandleChoose(const QList<platform::FolderItem>& items)
{
    if (items.size() > 1) {
        platform::showMessage(translationStrings::PleaseSelectOnlyOneFolder());
        return;
    }
    if (items.isEmpty())
        return;
    // Whatever an earlier drag held, a chosen folder becomes a read-only share.
    newSharedRW = false;
    addShareRow(platform::FolderItem(items.first().posixPath()));
}

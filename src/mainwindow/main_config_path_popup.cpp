// The share path popup on the basic share details page: it shows the share's folder with the folder's
// icon and offers to choose a different folder or to show the folder in the file manager. Every pick
// ends on the folder row and writes its path into the "path" row of the share parameter list, from
// where Update takes it into the share. The rows and what each pick asks for are path_menu's.
#include "mainwindow/main_config.h"

#include "platform/folder_dialogs.h"
#include "platform/text.h"
#include "platform/workspace.h"
#include "sambaconfig/path_menu.h"
#include "sambaconfig/share_folder.h"
#include "toolbox/list_box_popup.h"
#include "toolbox/translation_strings.h"

#include <QComboBox>

namespace {

constexpr int kFolderRow = 0;
constexpr int kParameterNameColumn = 0;
constexpr int kParameterValueColumn = 2;

} // namespace

void MainConfig::buildFileMenuPath(const QString& path)
{
    currentPath = path;
    const sambaconfig::PathMenuRows rows = sambaconfig::pathMenuRows(path);
    QIcon icon = platform::iconForFile(platform::FolderItem(path));
    if (icon.isNull())
        icon = platform::statusPartiallyAvailableIcon();

    selectPathMenu->setIconSize(QSize(16, 16));
    selectPathMenu->clear();
    selectPathMenu->addItem(icon, rows.folderName, path);
    selectPathMenu->insertSeparator(selectPathMenu->count());
    selectPathMenu->addItem(translationStrings::SelectADifferentPath(), sambaconfig::kSelectFileTag);
    if (rows.offersShowInFinder)
        selectPathMenu->addItem(translationStrings::ShowinFinder(), sambaconfig::kOpenFolderTag);
    selectPathMenu->setCurrentIndex(kFolderRow);
}

void MainConfig::selectPathMenu_Change()
{
    // The popup raises Change while it is being rebuilt and empty: there is no folder row yet.
    if (selectPathMenu->count() == 0)
        return;
    switch (sambaconfig::pathMenuCommand(selectPathMenu->currentData().toString())) {
    case sambaconfig::PathMenuCommand::SelectDifferentPath: {
        const platform::FolderItem chosen = platform::SelectFolderDialog().showModal();
        // A folder smb.conf cannot hold as a share's path is not taken, as if the user had cancelled.
        if (!chosen.isNull() && sambaconfig::canBeSharePath(chosen.posixPath()))
            buildFileMenuPath(chosen.posixPath());
        break;
    }
    case sambaconfig::PathMenuCommand::ShowInFinder:
        platform::openFolderInFileManager(platform::FolderItem(currentPath));
        break;
    case sambaconfig::PathMenuCommand::None:
        break;
    }
    selectPathMenu->setCurrentIndex(kFolderRow);

    const QString value = sambaconfig::pathParameterValue(selectPathMenu->itemData(kFolderRow).toString());
    for (int row = 0; row < advShareConfigList->rowCount(); ++row) {
        if (platform::text::equals(advShareConfigList->cell(row, kParameterNameColumn), QStringLiteral("path"))) {
            advShareConfigList->setCell(row, kParameterValueColumn, value);
            break;
        }
    }
}

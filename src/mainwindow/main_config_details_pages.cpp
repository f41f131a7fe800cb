// The details pages of the main window: which page shows, the box caption and buttons that follow the
// page, Update, Cancel and Basic Config, and the basic share fields mirrored into the share's
// parameter list, which Update reads.
#include "mainwindow/main_config.h"

#include "platform/list_box.h"
#include "platform/page_panel.h"
#include "sambaconfig/details_pages.h"
#include "sambaconfig/parameter_list_box.h"
#include "stores/inidict.h"
#include "stores/yield_point.h"
#include "toolbox/list_box_popup.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>

namespace {

QKeySequence escapeIf(bool pressed)
{
    return pressed ? QKeySequence(Qt::Key_Escape) : QKeySequence();
}

// Deselects every share; the list's Change then shows the help page.
void deselectAllShares(platform::ListBox& list)
{
    for (int row = 0; row < list.rowCount(); ++row) {
        list.setSelected(row, false);
        stores::yieldPoint();
    }
}

void mirrorText(ListBoxPopup& list, const QString& parameter, const QString& text)
{
    if (const int row = sambaconfig::parameterRow(list, parameter); row >= 0)
        list.setCell(row, sambaconfig::kValueColumn, text);
}

void mirrorCheck(ListBoxPopup& list, const QString& parameter, bool checked)
{
    if (const int row = sambaconfig::parameterRow(list, parameter); row >= 0)
        list.setCellCheck(row, sambaconfig::kCheckColumn, checked);
}

} // namespace

void MainConfig::SharedDriveDetailsPane_Change()
{
    const int page = SharedDriveDetailsPane->value();
    if (const std::optional<QString> caption = sambaconfig::detailsBoxCaption(page))
        sharedDriveDetailsBox->setTitle(*caption);
    AdvancedSettingsButton->setEnabled(sambaconfig::advancedServerButtonEnabled(page));
    // One button at most holds Escape: two sharing the key would leave it to neither.
    const sambaconfig::EscapeButton escape = sambaconfig::escapeButton(page);
    shareDetailsCancelButton->setShortcut(escapeIf(escape == sambaconfig::EscapeButton::Cancel));
    shareDetailsCancelButton1->setShortcut(escapeIf(escape == sambaconfig::EscapeButton::BasicConfig));
}

void MainConfig::shareDetailsButton_Action()
{
    UpdateShareRow();
}

void MainConfig::shareDetailsButton1_Action()
{
    UpdateShareRow();
}

void MainConfig::shareDetailsCancelButton_Action()
{
    deselectAllShares(*shareList);
}

void MainConfig::shareDetailsCancelButton1_Action()
{
    AdvancedSharedDetailsButton->setEnabled(true);
    SharedDriveDetailsPane->setValue(sambaconfig::BasicSharePage);
}

void MainConfig::shareDetailsButton11_Action()
{
    // The server list is read by the save itself; an edit still open in a cell is committed here.
    advServerConfigList->setFocus();
}

void MainConfig::AdvancedSettingsButton_Action()
{
    deselectAllShares(*shareList);
    SharedDriveDetailsPane->setValue(sambaconfig::ServerParametersPage);
}

void MainConfig::AdvancedSharedDetailsButton_Action()
{
    const bool shown = selectedShareDict && !selectedShareDict->isEmpty();
    const QString myRow = shown ? stores::INIDICT::real_value(*selectedShareDict, QStringLiteral("myRow")) : QString();
    if (!sambaconfig::opensShareParameters(AdvancedSharedDetailsButton->isEnabled(), shown, myRow))
        return;
    SharedDriveDetailsPane->setValue(sambaconfig::ShareParametersPage);
    AdvancedSharedDetailsButton->setEnabled(false);
}

void MainConfig::ManageSharedHomesButton_Action()
{
    deselectAllShares(*shareList);
    SharedDriveDetailsPane->setValue(sambaconfig::EmptyPage);
}

void MainConfig::ShareDescriptionField_TextChange()
{
    mirrorText(*advShareConfigList, QStringLiteral("comment"), ShareDescriptionField->text());
}

void MainConfig::shareReadOnlyCheckbox_Action()
{
    mirrorCheck(*advShareConfigList, QStringLiteral("read only"), shareReadOnlyCheckbox->isChecked());
}

void MainConfig::shareGuestCheckbox_Action()
{
    mirrorCheck(*advShareConfigList, QStringLiteral("guest ok"), shareGuestCheckbox->isChecked());
}

void MainConfig::ShareNameField_TextChange()
{
    mirrorText(*advShareConfigList, QStringLiteral("sharename"), ShareNameField->text());
}

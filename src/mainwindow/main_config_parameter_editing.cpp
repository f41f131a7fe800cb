// Editing the two parameter lists of the main window: how their cells are drawn, what a finished
// edit does (a value not of its parameter's type is refused; a few named rows are copied into the
// fields of the window), and a choice from a popup cell. Every edit of the server list is an unsaved
// edit, since the save reads that list; a share's edits count once Update has taken them.
#include "mainwindow/main_config.h"

#include "platform/message_dialog.h"
#include "sambaconfig/parameter_list_box.h"
#include "sambaconfig/parameter_values.h"
#include "toolbox/list_box_popup.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPalette>

namespace {

bool isCheckBoxRow(const platform::ListBox& list, int row)
{
    return list.cellType(row, sambaconfig::kCheckColumn) == platform::ListBox::TypeCheckbox;
}

void centreValues(ListBoxPopup& list)
{
    list.setColumnAlignment(sambaconfig::kValueColumn, Qt::AlignHCenter);
}

// A Boolean row's value is its check box: its value cell is a solid block of the disabled-text colour.
bool paintBooleanValueCell(const platform::ListBox& list, platform::Graphics& g, int row, int column)
{
    if (row < 0 || row >= list.rowCount() || column != sambaconfig::kValueColumn || !isCheckBoxRow(list, row))
        return false;
    g.setForeColor(QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    g.fillRect(0, 0, g.width(), g.height());
    return true;
}

// A value typed into the row that is not of its parameter's type is refused with a message, and the
// cell gets back the text it held. True when the value was refused.
bool refuseValueNotOfItsType(platform::ListBox& list, int row, int column)
{
    if (column != sambaconfig::kValueColumn || isCheckBoxRow(list, row))
        return false;
    const QString problem = sambaconfig::valueTypeProblem(
        list.cell(row, sambaconfig::kNameColumn), list.cellTag(row, sambaconfig::kCheckColumn).toString(),
        list.cell(row, column));
    if (problem.isEmpty())
        return false;
    list.setCell(row, column, list.textBeforeEdit());
    platform::showMessage(problem);
    return true;
}

bool named(const platform::ListBox& list, int row, const char* parameter)
{
    return list.cell(row, sambaconfig::kNameColumn).compare(QLatin1String(parameter), Qt::CaseInsensitive) == 0;
}

void writeChoice(platform::ListBox& list, int row, int column, const platform::PopupMenu::Item* item)
{
    list.setCell(row, column, item->text);
    list.invalidateCell(row, column);
}

} // namespace

void MainConfig::advShareConfigList_Open()
{
    centreValues(*advShareConfigList);
}

void MainConfig::advServerConfigList_Open()
{
    centreValues(*advServerConfigList);
}

bool MainConfig::advShareConfigList_CellBackgroundPaint(platform::Graphics& g, int row, int column)
{
    return paintBooleanValueCell(*advShareConfigList, g, row, column);
}

bool MainConfig::advServerConfigList_CellBackgroundPaint(platform::Graphics& g, int row, int column)
{
    return paintBooleanValueCell(*advServerConfigList, g, row, column);
}

void MainConfig::advShareConfigList_CellAction(int row, int column)
{
    ListBoxPopup& list = *advShareConfigList;
    if (refuseValueNotOfItsType(list, row, column))
        return;
    const QString value = list.cell(row, sambaconfig::kValueColumn);
    if (named(list, row, "path")) {
        buildFileMenuPath(value);
    } else if (named(list, row, "guest ok")) {
        if (isCheckBoxRow(list, row))
            shareGuestCheckbox->setChecked(list.cellCheck(row, sambaconfig::kCheckColumn));
    } else if (named(list, row, "comment")) {
        ShareDescriptionField->setText(value);
        setDocumentModified(true); // as typing the description is
    } else if (named(list, row, "read only")) {
        if (isCheckBoxRow(list, row))
            shareReadOnlyCheckbox->setChecked(list.cellCheck(row, sambaconfig::kCheckColumn));
    }
}

void MainConfig::advServerConfigList_CellAction(int row, int column)
{
    ListBoxPopup& list = *advServerConfigList;
    if (refuseValueNotOfItsType(list, row, column))
        return;
    // The fields' own handlers apply their rules and write the result back into the row.
    // The fields apply their rules; the row then holds the text as its field does (also when the
    // ruled text equals the field's, which raises no change).
    QLineEdit* field = named(list, row, "netbios name") ? netbiosNameF
        : named(list, row, "server string")             ? descriptionF
                                                        : nullptr;
    if (field) {
        field->setText(list.cell(row, sambaconfig::kValueColumn));
        list.setCell(row, sambaconfig::kValueColumn, field->text());
    }
    setDocumentModified(true);
}

void MainConfig::advShareConfigList_MenuAction(int row, int column, const platform::PopupMenu::Item* item)
{
    if (item)
        writeChoice(*advShareConfigList, row, column, item);
}

void MainConfig::advServerConfigList_MenuAction(int row, int column, const platform::PopupMenu::Item* item)
{
    if (!item)
        return;
    writeChoice(*advServerConfigList, row, column, item);
    setDocumentModified(true);
}

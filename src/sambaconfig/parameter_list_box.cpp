/*
 * Writes parameter rows into a three-column list box and rebuilds them from its cells. A row's
 * kind is kept only as cell types, and its descriptor and popup choices as cell tags, so writing
 * and reading must change together. Rows can also be found by name.
 */
#include "sambaconfig/parameter_list_box.h"

#include "stores/yield_point.h"
#include "toolbox/list_box_popup.h"

#include <QStringList>

namespace sambaconfig {

void showParameterRows(ListBoxPopup& list, const QList<ParameterRow>& rows)
{
    list.setUpdatesEnabled(false);
    list.deleteAllRows();
    for (const ParameterRow& row : rows) {
        const int r = list.addRow({row.name, QString(), row.kind == CellKind::CheckBox ? QString() : row.value});
        // Set for every kind, not just check boxes, because reading back takes the descriptor from
        // this cell whatever the row's kind.
        list.setCellTag(r, kCheckColumn, row.descriptor);
        switch (row.kind) {
        case CellKind::CheckBox:
            list.setCellType(r, kCheckColumn, platform::ListBox::TypeCheckbox);
            list.setCellCheck(r, kCheckColumn, row.checked);
            break;
        case CellKind::EditableText:
            list.setCellType(r, kValueColumn, platform::ListBox::TypeEditable);
            break;
        case CellKind::Popup:
            list.setCellType(r, kValueColumn, ListBoxPopup::TypePopup);
            list.setCellTag(r, kValueColumn, row.choices);
            break;
        case CellKind::Plain:
            break;
        }
        // Reached only once the row has its types and tags; the list itself is still incomplete
        // here, with updates off.
        stores::yieldPoint();
    }
    list.setUpdatesEnabled(true);
}

QList<ParameterRow> parameterRowsOf(const platform::ListBox& list)
{
    QList<ParameterRow> rows;
    const int count = list.rowCount();
    rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        ParameterRow row;
        row.name = list.cell(r, kNameColumn);
        row.descriptor = list.cellTag(r, kCheckColumn).toString();
        row.value = list.cell(r, kValueColumn);
        // The check column is tested first: a ticked P_BOOL row comes back with checked true and
        // no text, from which configValue() gives "yes".
        if (list.cellType(r, kCheckColumn) == platform::ListBox::TypeCheckbox) {
            row.kind = CellKind::CheckBox;
            row.checked = list.cellCheck(r, kCheckColumn);
            row.value.clear();
        } else {
            switch (list.cellType(r, kValueColumn)) {
            case platform::ListBox::TypeEditable: row.kind = CellKind::EditableText; break;
            case ListBoxPopup::TypePopup:
                row.kind = CellKind::Popup;
                row.choices = list.cellTag(r, kValueColumn).toStringList();
                break;
            // Plain rows were given no cell type when written, so any type not named above counts
            // as Plain.
            default: row.kind = CellKind::Plain; break;
            }
        }
        rows.append(row);
    }
    return rows;
}

int parameterRow(const platform::ListBox& list, const QString& name)
{
    for (int r = 0; r < list.rowCount(); ++r) {
        if (list.cell(r, kNameColumn).compare(name, Qt::CaseInsensitive) == 0)
            return r;
    }
    return -1;
}

} // namespace sambaconfig

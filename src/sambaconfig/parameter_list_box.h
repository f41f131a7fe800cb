#pragma once
// The parameter lists of the main window as list boxes: parameter rows written into a list box (name,
// a check-box column carrying the parameter's descriptor, the value cell by its kind) and read back
// from it, so that the list box stays the working copy that Update and the save read.

#include "sambaconfig/parameter_rows.h"

#include <QList>

class ListBoxPopup;
namespace platform {
class ListBox;
}

namespace sambaconfig {

// Replaces every row of the list with the given rows.
void showParameterRows(ListBoxPopup& list, const QList<ParameterRow>& rows);

// The rows as the list holds them now, top to bottom: the check box's state, the value cell's text.
QList<ParameterRow> parameterRowsOf(const platform::ListBox& list);

} // namespace sambaconfig

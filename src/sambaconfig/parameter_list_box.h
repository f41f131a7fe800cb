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

// The columns of a parameter list: the name, the check box (carrying the descriptor as its tag), the
// value.
inline constexpr int kNameColumn = 0;
inline constexpr int kCheckColumn = 1;
inline constexpr int kValueColumn = 2;

// Replaces every row of the list with the given rows.
void showParameterRows(ListBoxPopup& list, const QList<ParameterRow>& rows);

// The rows as the list holds them now, top to bottom: the check box's state, the value cell's text.
QList<ParameterRow> parameterRowsOf(const platform::ListBox& list);

// The first row whose name is the parameter's (letter case ignored); -1 when none is.
int parameterRow(const platform::ListBox& list, const QString& name);

} // namespace sambaconfig

/*
 * Derives the window's control states from plain field values, with no access to the controls, so
 * the same input gives the same answer whichever event asked.
 */
#include "users/user_field_rules.h"

namespace users {

bool isAcceptablePassword(const QString& password)
{
    return !password.isEmpty() && !password.contains(QLatin1Char('\n')) && !password.contains(QLatin1Char('\r'));
}

AdditionControls additionControls(const AdditionFields& fields)
{
    AdditionControls controls;
    controls.passwordEnabled = fields.accountChosen;
    controls.showPasswordEnabled = fields.accountChosen;
    controls.repetitionEnabled = fields.accountChosen && !fields.showPassword;
    controls.passwordsMasked = !fields.showPassword;
    controls.repetitionVisible = !fields.showPassword;
    // With Show Password off, "abc" against "abC" keeps Add User disabled; ticking it enables the
    // button, because the hidden repetition no longer counts.
    controls.addUserEnabled = fields.accountChosen && isAcceptablePassword(fields.password)
        && (fields.showPassword || fields.repetition == fields.password);
    return controls;
}

DeletionControls deletionControls(int rowCount, int selectedCount)
{
    return {rowCount > 0, selectedCount > 0};
}

} // namespace users

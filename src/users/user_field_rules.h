#pragma once
// The field rules of the user window: which controls are enabled, masked and shown, decided from
// what the controls hold. The rules run after every change of a field, so Add User always follows
// the same rule, whichever field changed last.

#include <QString>

namespace users {

// The upper group: the account chosen in the pop-up, the password, its repetition, Show Password.
struct AdditionFields {
    bool accountChosen = false;
    QString password;
    QString repetition;
    bool showPassword = false;
};

struct AdditionControls {
    bool passwordEnabled = false;
    bool repetitionEnabled = false;
    bool showPasswordEnabled = false;
    bool passwordsMasked = true;    // both password fields
    bool repetitionVisible = true;  // the repetition and its label
    bool addUserEnabled = false;
    bool operator==(const AdditionControls&) const = default;
};

// A password the tool can take: not empty, and one line (it travels as one line on the tool's
// standard input).
bool isAcceptablePassword(const QString& password);

// Add User is enabled when an account is chosen, the password is acceptable and either Show Password
// is ticked or the repetition equals the password exactly (letter case counts in a password).
AdditionControls additionControls(const AdditionFields& fields);

// The lower group: the list is enabled when it has rows; Delete User when a row is selected.
struct DeletionControls {
    bool listEnabled = false;
    bool deleteUserEnabled = false;
    bool operator==(const DeletionControls&) const = default;
};

DeletionControls deletionControls(int rowCount, int selectedCount);

} // namespace users

#pragma once
// The local user list: the short names of the accounts whose home folder path contains "Users",
// collected from the directory cache's user records.

#include "stores/ini_file.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace localUsers {

// Rewrites the records of "dscacheutil -q user" (lines "field: value", records separated by empty
// lines) into the INI text the model reads: for each record "[" + name + "]" and "userid=" + name,
// then every other field as "field = value". Values are kept whole, whatever characters they hold;
// lines before the first record's name are dropped.
QString recordsToIniText(const QString& records);

// The userid values of the model's sections whose "dir" contains "Users" (letter case ignored),
// sorted without regard to letter case (names equal but for case in code-point order).
QStringList namesWithUsersHome(const stores::classINI_FILE& model);

// Asks the host's dscacheutil for the user records and passes them through a temporary file
// "/private/tmp/<identifier>.userlist.XXXXXX" (deleted once read, as it holds every account record)
// into an INI model, one section per account. Any failure is logged and gives nullptr.
std::unique_ptr<stores::classINI_FILE> readAccountRecords();

// The whole collection: the records read, then the sorted names. Any failure gives an empty list.
QStringList collect();

} // namespace localUsers

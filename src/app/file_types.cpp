/*
 * Keeps one folder type in a function-local static, which _Initialize fills in place and folders
 * hands out by reference.
 */
#include "app/file_types.h"

namespace FileTypes {

namespace {

platform::FileType& folderType()
{
    static platform::FileType type;
    return type;
}

} // namespace

void _Initialize()
{
    platform::FileType& type = folderType();
    type.name = QStringLiteral("special/folder");
    type.extensions = QString();
    type.macType = QStringLiteral("fold");
    type.macCreator = QStringLiteral("MACS");
}

// Before _Initialize has run, this type has none of the values set there.
const platform::FileType& folders()
{
    return folderType();
}

} // namespace FileTypes

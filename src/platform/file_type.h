#pragma once
// The framework's file type: what a drop target or a file dialog accepts.

#include <QString>

namespace platform {

struct FileType {
    QString name;       // the framework's type name, "special/folder" for folders
    QString extensions; // ";"-separated, empty for none
    QString macType;    // the four-character type code of the original system
    QString macCreator; // its creator code
};

} // namespace platform

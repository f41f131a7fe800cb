#pragma once
// The project's file types, made at start-up. Its one member lets folders be dropped on the share list.

#include "platform/file_type.h"

namespace FileTypes {

// Makes the set's members; start-up runs it once, before the application object exists.
void _Initialize();
// The folder type: name "special/folder", no extensions, type "fold", creator "MACS". The same object
// on every call.
const platform::FileType& folders();

} // namespace FileTypes

#pragma once
// What the whole run knows and every window reads: where the privileged tool lies, the local account
// names and whether the donation reminder was due at start. The application object fills it as it
// opens (app/velmo.cpp) and empties it when it goes; the windows below it only read it, so that they
// need not know the application object.

#include "platform/folder_item.h"

#include <QStringList>

namespace service {

struct ProgramState {
    // The privileged tool, Contents/Resources/Velmo_wrapper/Velmo_wrapper in the bundle; an empty
    // item before the application has opened.
    platform::FolderItem wrapf;
    // The short names of the local accounts whose home folder path contains "Users", sorted; empty
    // until the start-up's user-list thread has finished.
    QStringList localusers;
    // True when the donation reminder was due at start; decided once, never reset.
    bool donatePlea = false;
};

// The run's state; one per process.
ProgramState& programState();

} // namespace service

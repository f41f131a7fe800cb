#pragma once
// What the installer reads from the machine itself rather than from the main window's flags, which
// may be stale by the time the sheet runs.

namespace installer {

struct SambaFlags {
    bool present = false;   // testparm is where the program's layout puts it
    bool installed = false; // ... and it is that very file
    bool properly = false;  // the launchd job file of smbd is in place
};

// The installation as it stands now, for the main window's flags at the installer's last step.
SambaFlags probeSambaFlags();

} // namespace installer

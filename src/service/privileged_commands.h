#pragma once
// What the service control needs of the window that runs its privileged commands: one command line at
// a time, started with administrator rights and waited for to its end, so that commands which depend
// on each other (stop before unload, unload before load) run in turn and none starts over a live one.

#include <QString>

namespace service {

class PrivilegedCommands {
public:
    virtual ~PrivilegedCommands() = default;
    // Starts the line (a system command line or a tool command line) and waits until the started
    // program has ended. False when it could not be started (rights refused or cancelled, program
    // missing) or did not end in time. `output`, when given, receives what the program printed.
    virtual bool runAndWait(const QString& commandLine, QString* output = nullptr) = 0;
};

} // namespace service

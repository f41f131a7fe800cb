#pragma once
// testparm's runs for the first reading of the configuration, started as the program begins: they
// take longer than Qt's start and the main window's making, so they run while those are done. The
// reading takes their results only while nothing they depend on has changed since they began: the
// same environment (the host root with it), the same testparm program and the same smb.conf text,
// which their output must name. Otherwise, and for any later reading, testparm runs anew.

#include "platform/shell.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace stores {
class classINI_FILE;
}

namespace sambaconfig {

// Starts the runs of a reading of smb.conf with the program's own testparm, each on a thread of its
// own, and notes what they depend on. Called first thing in main(); a later call drops the runs
// started before, unread once they have ended, and starts anew. Runs dropped or left untaken are
// waited for, never left running into the program's exit.
void startEarlyReading();

struct EarlyReading {
    // In the order of the commands.
    QList<platform::ShellResult> results;
    // The models a reading of smb.conf makes of the outputs, each made on its run's thread as the run
    // ended: the catalogue, the effective configuration from its first [global] on, and the full one
    // with empty values marked. nullptr where one could not be made.
    std::shared_ptr<stores::classINI_FILE> catalogue;
    std::shared_ptr<stores::classINI_FILE> effective;
    std::shared_ptr<stores::classINI_FILE> full;
};

// The early runs, when commands are the ones started and nothing they depend on has changed. Waits
// for the runs to end, letting the cooperative threads run meanwhile. The runs are handed out once:
// after the first call this gives nothing.
std::optional<EarlyReading> takeEarlyReading(const QStringList& commands);

} // namespace sambaconfig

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

#include <optional>

namespace sambaconfig {

// The testparm command lines of one reading: the catalogue, the effective configuration (-s) and,
// with full, the full configuration (-sv).
QStringList readingCommands(const QString& testParmPath, bool full);

// Starts the runs of a reading of smb.conf with the program's own testparm, each on a thread of its
// own, and notes what they depend on. Called first thing in main(); a later call drops the runs
// started before (they end unread) and starts anew.
void startEarlyReading();

// The early runs' results, in the order of commands, when commands are the ones started and nothing
// they depend on has changed. Waits for the runs to end, letting the cooperative threads run
// meanwhile. The runs are handed out once: after the first call this gives nothing.
std::optional<QList<platform::ShellResult>> takeEarlyReading(const QStringList& commands);

} // namespace sambaconfig

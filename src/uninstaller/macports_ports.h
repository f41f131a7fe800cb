#pragma once
// Which of the nine packages MacPorts itself manages: the active ports that its port program lists.

#include "uninstaller/packages.h"

#include <QList>
#include <QString>

namespace uninstaller {

// The output of the active-port listing (one port name a line): the package boxes it names, in the
// order of the words, a box once. Words are trimmed and compared without regard to letter case;
// ports that are none of the nine are ignored.
QList<Box> packagesManagedByMacPorts(const QString& activePorts);

// The names of MacPorts' active ports, one a line, asked of /opt/local/bin/port itself (through the
// host root); empty when that program is not there.
QString activeMacPorts();

} // namespace uninstaller

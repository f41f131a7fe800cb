/*
 * Works in two separate steps: activeMacPorts runs a shell pipeline and returns its raw text, and
 * packagesManagedByMacPorts turns such text into boxes without running anything itself.
 */
#include "uninstaller/macports_ports.h"

#include "platform/host_root.h"
#include "platform/shell.h"
#include "toolbox/string_helpers.h"

#include <QFileInfo>

namespace uninstaller {

QList<Box> packagesManagedByMacPorts(const QString& activePorts)
{
    QList<Box> found;
    for (const QString& word : StringHelpers::Words(activePorts, QStringLiteral("\""))) {
        Box box;
        // "ncurses" and "ncursesw" lead to the same box, so the list is searched before adding.
        if (packageOfPort(word.trimmed(), box) && !found.contains(box))
            found << box;
    }
    return found;
}

QString activeMacPorts()
{
    // The program itself, not a search of PATH: a program started from the desktop often has a
    // search path without /opt/local/bin.
    const QString port = platform::hostPath(QStringLiteral("/opt/local/bin/port"));
    if (!QFileInfo(port).isExecutable())
        return {};
    using platform::hostPath;
    using platform::shellQuote;
    // A line such as "  zlib @1.2 (active)" passes grep, loses its leading blanks and is cut to
    // "zlib"; with the blanks left in, cut would return an empty first field.
    const QString listing = shellQuote(port) + QStringLiteral(" installed 2>/dev/null|")
        + shellQuote(hostPath(QStringLiteral("/usr/bin/grep"))) + QStringLiteral(" active|")
        + shellQuote(hostPath(QStringLiteral("/usr/bin/sed"))) + QStringLiteral(" -e's/^ *//g'| ")
        + shellQuote(hostPath(QStringLiteral("/usr/bin/cut"))) + QStringLiteral(" -f1 -d' '");
    return platform::runShell(listing).output;
}

} // namespace uninstaller

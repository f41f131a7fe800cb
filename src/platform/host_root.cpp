/*
 * Maps absolute paths under the folder in VELMO_ROOT, read afresh on each call.
 */
#include "platform/host_root.h"

namespace platform {

QString hostRoot()
{
    QString root = qEnvironmentVariable("VELMO_ROOT");
    // "/srv/" becomes "/srv", since systemPath brings its own slash.
    while (root.size() > 1 && root.endsWith(u'/'))
        root.chop(1);
    return root;
}

QString hostPath(const QString& systemPath)
{
    const QString root = hostRoot();
    if (root.isEmpty() || !systemPath.startsWith(u'/'))
        return systemPath;
    return root + systemPath;
}

} // namespace platform

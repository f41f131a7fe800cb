/*
 * Judges the installation by two files under the host root, testparm and the smbd job file, looked
 * up afresh at each call.
 */
#include "installer/samba_probes.h"

#include "platform/host_root.h"
#include "service/launchd_jobs.h"

#include <QFileInfo>

namespace installer {

SambaFlags probeSambaFlags()
{
    SambaFlags flags;
    const QFileInfo testparm(platform::hostPath(QStringLiteral("/opt/local/bin/testparm")));
    flags.present = testparm.isFile() && testparm.isExecutable();
    flags.installed = flags.present;
    // A job file without an executable testparm does not count.
    flags.properly = flags.installed &&
                     QFileInfo(platform::hostPath(service::smbdJob().jobFile)).isFile();
    return flags;
}

} // namespace installer

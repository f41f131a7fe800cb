#include "installer/samba_probes.h"

#include "platform/host_root.h"
#include "platform/shell.h"

#include <QFileInfo>

namespace installer {

SambaFlags probeSambaFlags()
{
    SambaFlags flags;
    const QFileInfo testparm(platform::hostPath(QStringLiteral("/opt/local/bin/testparm")));
    flags.present = testparm.isFile() && testparm.isExecutable();
    flags.installed = flags.present;
    flags.properly = flags.installed &&
                     QFileInfo(platform::hostPath(QStringLiteral("/Library/LaunchDaemons/org.samba.smbd.plist"))).isFile();
    return flags;
}

} // namespace installer

namespace installer {

bool sambaRunsNow()
{
    const QString smbd = platform::hostPath(QStringLiteral("/opt/local/sbin/smbd"));
    const QString list = platform::runProgram(platform::hostPath(QStringLiteral("/bin/ps")),
                                              {QStringLiteral("-f"), QStringLiteral("-uroot")})
                             .output;
    return list.contains(smbd);
}

} // namespace installer

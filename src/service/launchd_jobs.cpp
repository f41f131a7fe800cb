#include "service/launchd_jobs.h"

namespace service {

const OwnJob& smbdJob()
{
    static const OwnJob job{QStringLiteral("org.samba.smbd"),
                            QStringLiteral("/Library/LaunchDaemons/org.samba.smbd.plist"),
                            QStringLiteral("/opt/local/sbin/smbd")};
    return job;
}

const OwnJob& nmbdJob()
{
    static const OwnJob job{QStringLiteral("org.samba.nmbd"),
                            QStringLiteral("/Library/LaunchDaemons/org.samba.nmbd.plist"),
                            QStringLiteral("/opt/local/sbin/nmbd")};
    return job;
}

const QStringList& systemSmbJobLabels()
{
    static const QStringList labels{QStringLiteral("com.apple.smbd"), QStringLiteral("com.apple.netbiosd"),
                                    QStringLiteral("com.apple.smbd.preferences")};
    return labels;
}

QString systemJobFile(const QString& label)
{
    return QStringLiteral("/System/Library/LaunchDaemons/") + label + QStringLiteral(".plist");
}

} // namespace service

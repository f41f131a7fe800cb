/*
 * Supplies the launchd jobs the service control works with; the fixed records are built on first
 * use and then shared by reference.
 */
#include "service/launchd_jobs.h"

namespace service {

namespace {

// The record keeps a pointer to the description, not a copy, so the description must outlive it,
// as the ownjobs constants do.
OwnJob ownJob(const ownjobs::JobDescription& description)
{
    return {QString::fromLatin1(description.label), QString::fromStdString(ownjobs::jobFilePath(description)),
            &description};
}

} // namespace

const OwnJob& smbdJob()
{
    static const OwnJob job = ownJob(ownjobs::kSmbdJob);
    return job;
}

const OwnJob& nmbdJob()
{
    static const OwnJob job = ownJob(ownjobs::kNmbdJob);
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

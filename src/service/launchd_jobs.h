#pragma once
// The launchd jobs the service control works with: the program's own Samba jobs (org.samba.smbd and
// org.samba.nmbd, job files in /Library/LaunchDaemons) and the system's own SMB jobs that have to be
// out of the way. Mac paths as the tool and launchctl take them; a system program started directly
// gets them mapped through the host root by the caller.

#include "toolbox/own_job_files.h"

#include <QList>
#include <QString>

namespace service {

// One of the program's own jobs, as toolbox/own_job_files.h describes it.
struct OwnJob {
    QString label;   // "org.samba.smbd"
    QString jobFile; // "/Library/LaunchDaemons/org.samba.smbd.plist"
    const ownjobs::JobDescription* description;
};

const OwnJob& smbdJob();
const OwnJob& nmbdJob();

// The system's SMB jobs, in the order they are switched off: com.apple.smbd, com.apple.netbiosd,
// com.apple.smbd.preferences.
const QStringList& systemSmbJobLabels();
// "/System/Library/LaunchDaemons/" + label + ".plist"
QString systemJobFile(const QString& label);

// The Samba daemon whose root processes mean "Samba runs".
inline constexpr const char* kSmbdProgram = ownjobs::kSmbdJob.program;
// The configuration file whose absence disables the service switch.
inline constexpr const char* kSmbConf = ownjobs::kSmbConf;

} // namespace service

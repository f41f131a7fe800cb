#pragma once
// The command lines of the service control. Tool command lines name the privileged tool (its shell
// path) and hand launchctl Mac paths, which the tool and launchctl map through the host root; system
// command lines name their program through the host root themselves.

#include <QString>
#include <QStringList>

namespace service {

// The privileged tool inside the bundle (Velmo.wrapf); empty before the application exists.
QString privilegedToolPath();

// " stop org.samba.smbd", " stop org.samba.nmbd" after the tool's path.
QStringList stopLines(const QString& toolPath);
// Load both job files (clearing their disabled mark), then start smbd and nmbd.
QStringList startLines(const QString& toolPath);

// "/bin/launchctl list LABEL", run directly with rights: whether launchd has the job.
QString jobProbeLine(const QString& label);
// A system SMB job switched off: stop, unload with its disabled mark set, remove.
QStringList systemJobOffLines(const QString& toolPath, const QString& label);
// The program's own jobs taken down, and both job files given to root:wheel again.
QStringList ownJobsDownLines(const QString& toolPath);

// "/usr/bin/id", whose "uid=0" tells that the administrator right was granted.
QString identityLine();
// The unlock holds only when the identity program started and printed root's user id.
bool unlockGranted(bool identityStarted, const QString& identityOutput);

} // namespace service

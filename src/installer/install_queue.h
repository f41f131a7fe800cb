#pragma once
// The installation queue: the privileged command lines the installer sheet's worker runs one after
// the other. A tool line is the tool's shell path and its words; it keeps Mac paths, which the tool
// and launchctl take under the host root. A system line names its program through the host root.

#include <QString>
#include <QStringList>

#include <array>

namespace installer {

// "/bin/echo Velmo:WORD:---TEXT---" as a system line; echo prints the marker unchanged.
QString stepMarkerLine(const QString& word, const QString& text);

struct QueueInputs {
    QString toolPath;                      // the privileged tool, a POSIX path
    QString packagePath;                   // the package on the attached volume, a real path
    bool takeSambaDown = false;            // Samba's own jobs are stopped, removed and unloaded first
    std::array<bool, 3> systemJobProbed{}; // per system SMB job (in their order): its probe was started
};

struct InstallQueue {
    QStringList lines;
    int installLine = -1;  // the package installation
    int jobFilesAfter = -1; // the GETPLISTS marker, after which the job files are put in place
};

// Samba's own jobs (when taken down), INSTALL marker, the package installation, INSTALLED marker,
// DISABLE marker, the probed system jobs (stop, unload -w, remove), GETPLISTS marker (the job files
// follow, fetched and checked), CONFIGPLISTS, INSTALLDONE and STARTSAMBA markers.
InstallQueue buildInstallQueue(const QueueInputs& inputs);

// Whether a package path can travel on a command line as one argument: the splitter removes quote
// characters, and a line end or other control character would cut the line.
bool packagePathFitsCommandLine(const QString& path);

} // namespace installer

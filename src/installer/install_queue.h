#pragma once
// The installation queue: the privileged command lines the installer sheet's worker runs one after
// the other. A tool line is the tool's shell path and a text that begins with a blank; it keeps Mac
// paths, which the tool and launchctl take under the host root. A system line names its program
// (and any file path) through the host root, escaped as a shell path.

#include <QString>
#include <QStringList>

#include <array>

namespace installer {

// The system's own SMB jobs, in the order they are probed and switched off.
const std::array<QString, 3>& systemSmbJobs();

// "/bin/launchctl list LABEL" as a system line: whether the job can be probed with privileges.
QString systemJobProbeLine(const QString& label);

// "/bin/echo Velmo:WORD:---TEXT---" as a system line; echo prints the marker unchanged.
QString stepMarkerLine(const QString& word, const QString& text);

struct QueueInputs {
    QString tool;                        // the tool's shell path
    QString packagePath;                 // the package on the attached volume, a real path
    bool takeSambaDown = false;          // Samba's own jobs are stopped, removed and unloaded first
    std::array<bool, 3> systemJobProbed{}; // per job of systemSmbJobs(): its probe was started
    QStringList jobFileFetchLines;       // fetch the two launchd job files
    QStringList jobFileSetUpLines;       // put them in place for launchd
};

struct InstallQueue {
    QStringList lines;
    int installLine = -1; // the index of the package installation
};

// Samba's own jobs (when taken down), INSTALL marker, the package installation, INSTALLED marker,
// DISABLE marker, the probed system jobs (stop, unload -w, remove), GETPLISTS marker, the job files'
// fetch, CONFIGPLISTS marker, their set-up, INSTALLDONE and STARTSAMBA markers.
InstallQueue buildInstallQueue(const QueueInputs& inputs);

// Whether a package path can travel on a command line as one argument: the splitter removes quote
// characters, and a line end or other control character would cut the line.
bool packagePathFitsCommandLine(const QString& path);

} // namespace installer

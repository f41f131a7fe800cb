#pragma once
// Runs bench/start_probe, Velmo's start up to both lists filled, as a process of its own in a host
// root where the start-up finds everything in place and asks nothing: Samba's testparm in its layout
// (the real one, on the given smb.conf), the smbd job file, the few system tools the start-up runs;
// preferences with the donation reminder not due; no web service. Gives its wall time and peak
// resident size (from wait4).
#include "host_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

struct StartHost {
    QTemporaryDir root;
    QTemporaryDir preferences;
    QString smbConf = root.filePath("opt/local/etc/samba3/smb.conf");
    std::vector<std::string> environment;

    // shares: the number of shares smbConfText holds, which the share list must show.
    StartHost(const QByteArray& smbConfText, int shares)
    {
        const QString r = root.path();
        for (const char* tool : {"/bin/hostname", "/usr/bin/which", "/usr/bin/mktemp", "/bin/cp", "/bin/ps", "/bin/ls"}) {
            QDir().mkpath(QFileInfo(r + tool).path());
            QFile::link(QString::fromLatin1(tool), r + tool);
        }
        QDir().mkpath(r + "/private/tmp");
        writeTestparm(r, smbConf);
        writeFile(smbConf, smbConfText);
        writeFile(r + "/Library/LaunchDaemons/org.samba.smbd.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>Label</key>"
                  "<string>org.samba.smbd</string></dict></plist>\n");
        writeFile(preferences.filePath("Velmo.plist"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>donated</key>"
                  "<true/></dict></plist>\n");
        for (char** e = environ; *e; ++e)
            environment.emplace_back(*e);
        environment.push_back("VELMO_ROOT=" + r.toStdString());
        environment.push_back("XDG_CONFIG_HOME=" + preferences.path().toStdString());
        environment.push_back("VELMO_SERVICE_URL=http://127.0.0.1:1");
        environment.push_back("QT_QPA_PLATFORM=offscreen");
        environment.push_back("VELMO_PROBE_SHARES=" + std::to_string(shares));
    }
};

struct ProbeRun {
    double ms = 0;
    double peakMB = 0;
    int status = -1;
};

inline ProbeRun runProbe(StartHost& host)
{
    std::vector<char*> env;
    for (std::string& e : host.environment)
        env.push_back(e.data());
    env.push_back(nullptr);
    char program[] = VELMO_START_PROBE;
    char* argv[] = {program, nullptr};
    ProbeRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, env.data()) != 0)
        return run;
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.peakMB = usage.ru_maxrss / 1024.0;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Velmo's whole start on the 1,000-share smb.conf: from the process's start (Qt, the application, the
// main window's start-up sequence with its environment probes and the reading through testparm) to
// both lists filled, timed around a program that starts as Velmo's main() does and ends there
// (bench/start_probe). Against it, in the same iteration, the three bare testparm runs one reading
// makes. peak_MB is the started program's peak resident size. Goals: ratio under 1.3, peak under 80 MB.
#include "bare_testparm.h"
#include "host_files.h"
#include "thousand_shares.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// A host root where the start-up finds everything in place and asks nothing: Samba's testparm in its
// layout (the real one, on the 1,000-share smb.conf), the smbd job file, the few system tools the
// start-up runs; preferences with the donation reminder not due; no web service.
struct StartHost {
    QTemporaryDir root;
    QTemporaryDir preferences;
    QString smbConf = root.filePath("opt/local/etc/samba3/smb.conf");
    std::vector<std::string> environment;

    StartHost()
    {
        const QString r = root.path();
        for (const char* tool : {"/bin/hostname", "/usr/bin/which", "/usr/bin/mktemp", "/bin/cp", "/bin/ps", "/bin/ls"}) {
            QDir().mkpath(QFileInfo(r + tool).path());
            QFile::link(QString::fromLatin1(tool), r + tool);
        }
        QDir().mkpath(r + "/private/tmp");
        writeTestparm(r, smbConf);
        writeFile(smbConf, thousandShares(true));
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
    }
};

struct ProbeRun {
    double ms = 0;
    double peakMB = 0;
    int status = -1;
};

ProbeRun runProbe(StartHost& host)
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

void ProgramStartThousandShares(benchmark::State& state)
{
    StartHost host;
    double startMs = 0;
    double bareMs = 0;
    double peakMB = 0;
    for (auto _ : state) {
        const ProbeRun run = runProbe(host);
        if (run.status != 0) {
            state.SkipWithError("the started program did not fill the lists");
            return;
        }
        startMs += run.ms;
        peakMB = std::max(peakMB, run.peakMB);
        state.PauseTiming();
        bareMs += bareReadingMs(host.smbConf);
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["start_ms"] = startMs / n;
    state.counters["bare_testparm_ms"] = bareMs / n;
    state.counters["ratio"] = startMs / bareMs;
    state.counters["peak_MB"] = peakMB;
}
BENCHMARK(ProgramStartThousandShares)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

// Velmo_wrapper as a whole process against the plain command that does the same: `Velmo_wrapper rm -f
// FILE` (the tool removes the file itself) and `/bin/rm -f FILE`, each started, run and waited for. The
// counter peak_kB is the peak resident size of one run, measured by /usr/bin/time: a process started
// straight from this large benchmark program would report this program's size. The counter cpu_us is
// the processor time (user and system) of one run: unlike the wall time it does not swell when the
// machine is busy.
// Goal: the tool's own cost (its time less the plain command's) under 1.5 times the plain command's
// time, its peak under 4 MB.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

const char* const kTool = VELMO_BUILD_DIR "/Velmo.app/Contents/Resources/Velmo_wrapper/Velmo_wrapper";

// Starts argv with the given environment and waits for it.
void runToEnd(const std::vector<std::string>& argv, char** environment)
{
    std::vector<char*> vector;
    for (const std::string& word : argv)
        vector.push_back(const_cast<char*>(word.c_str()));
    vector.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failure = posix_spawn(&pid, vector[0], &actions, nullptr, vector.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0)
        return;
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// The peak resident size in kB of one run of argv, as /usr/bin/time reports it; -1 when unknown.
double peakKilobytes(std::vector<std::string> argv, char** environment, const QTemporaryDir& dir)
{
    const std::string report = dir.filePath(QStringLiteral("peak")).toStdString();
    argv.insert(argv.begin(), {"/usr/bin/time", "-f", "%M", "-o", report});
    runToEnd(argv, environment);
    QFile file(QString::fromStdString(report));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const double kilobytes = file.readAll().trimmed().toDouble(&ok);
    return ok ? kilobytes : -1;
}

// CPU time (user and system) of all waited-for children so far, in microseconds.
double childrenCpuMicroseconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

void touch(const std::string& path)
{
    ::close(::open(path.c_str(), O_WRONLY | O_CREAT, 0644));
}

struct HostRoot {
    QTemporaryDir dir;
    std::string file;
    std::vector<std::string> environmentTexts;
    std::vector<char*> environment;

    HostRoot()
    {
        QDir().mkpath(dir.filePath(QStringLiteral("bin")));
        QDir().mkpath(dir.filePath(QStringLiteral("opt/local/etc/samba3")));
        QFile::link(QStringLiteral("/bin/rm"), dir.filePath(QStringLiteral("bin/rm")));
        // smb.conf, one of the few files the tool's rm takes (the uninstaller removes it).
        file = dir.filePath(QStringLiteral("opt/local/etc/samba3/smb.conf")).toStdString();
        for (char** e = environ; *e; ++e) {
            if (std::string(*e).rfind("VELMO_", 0) != 0)
                environmentTexts.push_back(*e);
        }
        environmentTexts.push_back("VELMO_ROOT=" + dir.path().toStdString());
        for (std::string& text : environmentTexts)
            environment.push_back(text.data());
        environment.push_back(nullptr);
    }
};

// Times the command that removes the host root's file (its last argument), a new file each pass, with
// the processor time of the command's processes and, once more at the end, their peak memory.
void timeRemoval(benchmark::State& state, std::vector<std::string> command)
{
    HostRoot host;
    command.push_back(host.file);
    const double cpuBefore = childrenCpuMicroseconds();
    for (auto _ : state) {
        state.PauseTiming();
        touch(host.file);
        state.ResumeTiming();
        runToEnd(command, host.environment.data());
    }
    state.counters["cpu_us"] = (childrenCpuMicroseconds() - cpuBefore) / double(state.iterations());
    if (QFile::exists(QString::fromStdString(host.file)))
        state.SkipWithError("the command did not remove the file");
    touch(host.file);
    state.counters["peak_kB"] = peakKilobytes(command, host.environment.data(), host.dir);
}

void PlainRm(benchmark::State& state)
{
    timeRemoval(state, {"/bin/rm", "-f"});
}
BENCHMARK(PlainRm)->Unit(benchmark::kMicrosecond);

void ToolRm(benchmark::State& state)
{
    timeRemoval(state, {kTool, "rm", "-f"});
}
BENCHMARK(ToolRm)->Unit(benchmark::kMicrosecond);

} // namespace

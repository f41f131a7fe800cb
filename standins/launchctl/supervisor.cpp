/*
 * Starts a job under a detached supervisor process and ends it again through that process. The
 * caller forks the supervisor, which forks the job; a pipe between each pair carries back an
 * errno, so the caller learns whether the exec itself worked before it gets a running record. The
 * supervisor then waits for signals: the end of the job or a SIGTERM from the stop call leads to
 * the same clean-up, after which it stores the exit status and exits.
 */
#include "supervisor.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include "common/file_lock.h"
#include "common/host_root.h"
#include "common/process_info.h"

namespace standins {

namespace {

constexpr auto kGracePeriod = std::chrono::seconds(5);

// Every live descendant of `ancestor`, found through the parent links in /proc.
std::vector<pid_t> descendantsOf(pid_t ancestor)
{
    std::map<pid_t, pid_t> parentOfPid;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc)) {
            char* end = nullptr;
            const long pid = std::strtol(entry->d_name, &end, 10);
            if (pid > 0 && end && *end == '\0')
                parentOfPid[static_cast<pid_t>(pid)] = parentOf(static_cast<pid_t>(pid));
        }
        closedir(proc);
    }
    std::vector<pid_t> found;
    for (const auto& [pid, parent] : parentOfPid) {
        // Climbs the parent links: with 130 under 120 under 100, a search for 100 finds 120 in one
        // step and 130 in two. A parent missing from the snapshot yields 0 and ends the climb.
        for (pid_t up = parent; up > 1; up = parentOfPid.count(up) ? parentOfPid[up] : 0) {
            if (up == ancestor) {
                found.push_back(pid);
                break;
            }
        }
    }
    return found;
}

// Reaps every child that has ended; false once no child is left at all.
bool reapAll(pid_t job, int& jobStatus, bool& jobEnded)
{
    int status = 0;
    pid_t pid;
    // One SIGCHLD can stand for several ended children, so this loops until waitpid has no more to
    // give. A job killed by a signal is stored the way a shell reports it: SIGTERM, 15, becomes
    // 143.
    while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
        if (pid == job) {
            jobEnded = true;
            jobStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
    }
    return !(pid < 0 && errno == ECHILD);
}

// Ends every remaining descendant: SIGTERM, then SIGKILL after the grace period.
void endDescendants(pid_t job, int& jobStatus, bool& jobEnded)
{
    // The group signal reaches the job's own process group; the walk then reaches descendants that
    // moved to another group or session.
    kill(-job, SIGTERM);
    for (pid_t pid : descendantsOf(getpid()))
        kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kGracePeriod;
    while (std::chrono::steady_clock::now() < deadline) {
        reapAll(job, jobStatus, jobEnded);
        bool anyLeft = false;
        for (pid_t pid : descendantsOf(getpid()))
            anyLeft = anyLeft || processStartTime(pid) != 0;
        if (!anyLeft)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (pid_t pid : descendantsOf(getpid()))
        kill(pid, SIGKILL);
}

// Waits a moment for the last children to be reaped, so that nothing ends as an orphaned zombie
// (grandchildren come to this subreaper once their own parent has been reaped).
void reapRemaining(pid_t job, int& jobStatus, bool& jobEnded)
{
    for (int i = 0; i < 200 && reapAll(job, jobStatus, jobEnded); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Drops descriptors inherited from the caller, so the long-lived supervisor does not hold the
// caller's pipes open; `keep` is the report pipe, still needed for the answer.
void closeFromThree(int keep)
{
    for (int fd = 3; fd < 1024; ++fd) {
        if (fd != keep)
            close(fd);
    }
}

[[noreturn]] void runJobProcess(const JobStore& store, const JobDefinition& job, int execReport)
{
    // The job leads a group numbered by its own pid, which endDescendants needs for kill(-job).
    // The signal mask survives exec, so the signals the supervisor blocked are unblocked next, or
    // SIGTERM would stay pending in the job.
    setpgid(0, 0);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGTERM, SIG_DFL);
    signal(SIGCHLD, SIG_DFL);
    if (chdir(store.root().c_str()) != 0)
        (void)chdir("/");

    const std::string program = underRoot(store.root(), job.program).string();
    std::vector<char*> argv;
    for (const std::string& argument : job.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // The first argument names the program as the job file does, under the host root, so that a
    // process list shows where the program lives.
    std::string first = underRoot(store.root(), job.arguments.front()).string();
    // argv holds bare pointers, so `first` has to live until execv; the job's arguments must not
    // be empty, since the front one is replaced here.
    argv[0] = first.data();
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    const int failure = errno;
    (void)!write(execReport, &failure, sizeof failure);
    _exit(127);
}

[[noreturn]] void runSupervisor(const JobStore& store, const JobDefinition& job, int report)
{
    setsid();
    // As a subreaper the supervisor inherits orphaned grandchildren, so it can still find and reap
    // them after the process in between has ended.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    prctl(PR_SET_NAME, "velmo-launchd");

    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, STDIN_FILENO);
    int log = open(store.logFile(job.label).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (log < 0)
        log = open("/dev/null", O_WRONLY);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    closeFromThree(report);

    sigset_t watched;
    sigemptyset(&watched);
    sigaddset(&watched, SIGTERM);
    sigaddset(&watched, SIGINT);
    sigaddset(&watched, SIGHUP);
    sigaddset(&watched, SIGCHLD);
    // Blocked before the fork, so that a job which ends at once leaves its SIGCHLD pending for
    // sigwaitinfo.
    sigprocmask(SIG_BLOCK, &watched, nullptr);

    int execPipe[2];
    if (pipe2(execPipe, O_CLOEXEC) != 0) {
        const int failure = errno;
        (void)!write(report, &failure, sizeof failure);
        _exit(1);
    }
    const pid_t child = fork();
    if (child == 0) {
        close(execPipe[0]);
        close(report);
        runJobProcess(store, job, execPipe[1]);
    }
    // The supervisor's write end has to be closed first, or the read below would never see the
    // pipe end. A successful exec closes the job's end and the read returns 0 bytes; a failed one
    // delivers the errno.
    close(execPipe[1]);
    int failure = child < 0 ? errno : 0;
    if (child > 0 && read(execPipe[0], &failure, sizeof failure) != sizeof failure)
        failure = 0;
    close(execPipe[0]);
    if (failure != 0) {
        if (child > 0)
            waitpid(child, nullptr, 0);
        (void)!write(report, &failure, sizeof failure);
        _exit(1);
    }
    const int ok = 0;
    (void)!write(report, &ok, sizeof ok);
    (void)!write(report, &child, sizeof child);
    close(report);

    int jobStatus = 0;
    bool jobEnded = false;
    for (;;) {
        siginfo_t info;
        const int signal = sigwaitinfo(&watched, &info);
        if (signal == SIGCHLD) {
            reapAll(child, jobStatus, jobEnded);
            if (jobEnded)
                break;
        } else if (signal > 0) {
            break;
        }
    }
    endDescendants(child, jobStatus, jobEnded);
    reapRemaining(child, jobStatus, jobEnded);
    // Stored before the exit, so whoever waits for the supervisor to vanish finds the status in
    // place; 0 is stored when the job's end was not seen.
    store.recordExitStatus(job.label, jobEnded ? jobStatus : 0);
    _exit(0);
}

}  // namespace

std::optional<RunningJob> startSupervisedJob(JobStore& store, const JobDefinition& job, FileLock& lock,
                                             std::string& error)
{
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::fflush(nullptr);
    const pid_t supervisor = fork();
    if (supervisor < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    if (supervisor == 0) {
        lock.abandonInChild();
        close(report[0]);
        runSupervisor(store, job, report[1]);
    }
    // With the caller's write end closed, the read also returns when the supervisor dies without
    // answering, and `answered` is false.
    close(report[1]);
    int failure = -1;
    pid_t jobPid = 0;
    const bool answered = read(report[0], &failure, sizeof failure) == sizeof failure
                          && (failure != 0 || read(report[0], &jobPid, sizeof jobPid) == sizeof jobPid);
    close(report[0]);
    if (!answered || failure != 0) {
        error = answered ? std::string(std::strerror(failure)) : std::string("the job could not be started");
        return std::nullopt;
    }
    RunningJob running;
    running.supervisor = supervisor;
    running.supervisorStart = processStartTime(supervisor);
    running.job = jobPid;
    return running;
}

void stopSupervisedJob(const RunningJob& job)
{
    if (!sameLiveProcess(job.supervisor, job.supervisorStart))
        return;
    kill(job.supervisor, SIGTERM);
    // Eight seconds cover the supervisor's own limits, five of grace and about two of reaping;
    // after that the call returns even if the supervisor is still there.
    const auto deadline = std::chrono::steady_clock::now() + kGracePeriod + std::chrono::seconds(3);
    while (sameLiveProcess(job.supervisor, job.supervisorStart)
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

}  // namespace standins

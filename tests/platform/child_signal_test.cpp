// Velmo, its password prompt and its askpass program, started with SIGCHLD ignored (a disposition that
// survives exec), set it back to its default before anything else: the sudo check must learn how
// sudo ended.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The signals the process ignores, from its status in /proc; all when it cannot be read. Plain
// system calls: it runs in a child forked from this threaded test.
unsigned long long ignoredSignals(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", int(pid));
    char text[8192] = {};
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    const ssize_t length = fd >= 0 ? ::read(fd, text, sizeof text - 1) : -1;
    if (fd >= 0)
        ::close(fd);
    const char* line = length > 0 ? std::strstr(text, "\nSigIgn:") : nullptr;
    return line ? std::strtoull(line + 8, nullptr, 16) : ~0ULL;
}

// Runs program with SIGCHLD ignored and no display it can open, so that it ends soon after its start,
// and returns the signals it ignores as it ends: traced, it is held at its exit while it still has them.
// The tracer is a child of this test that takes in whatever the program leaves behind, and reaps it.
unsigned long long ignoredAtTheEnd(const char* program)
{
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return ~0ULL;
    const pid_t tracer = ::fork();
    if (tracer == 0) {
        ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::signal(SIGCHLD, SIG_IGN);
            const int nothing = ::open("/dev/null", O_WRONLY);
            ::dup2(nothing, STDERR_FILENO);
            ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
            char* argv[] = {const_cast<char*>(program), nullptr};
            char platform[] = "QT_QPA_PLATFORM=none-at-all";
            char* envp[] = {platform, nullptr};
            ::execve(program, argv, envp);
            ::_exit(127);
        }
        unsigned long long ignored = ~0ULL;
        int status = 0;
        bool atExec = true;
        while (::waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
            long signal = WSTOPSIG(status);
            if (atExec) {
                ::ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL));
                atExec = false;
                signal = 0;
            } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
                ignored = ignoredSignals(child);
                signal = 0;
            }
            ::ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(signal));
        }
        // What the program started and left behind comes to this tracer, which collects it all.
        while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
        }
        ::write(report[1], &ignored, sizeof ignored);
        ::_exit(0);
    }
    ::close(report[1]);
    unsigned long long ignored = ~0ULL;
    if (::read(report[0], &ignored, sizeof ignored) != sizeof ignored)
        ignored = ~0ULL;
    ::close(report[0]);
    ::waitpid(tracer, nullptr, 0);
    return ignored;
}

TEST(ChildSignal, TheProgramsThatHandleThePasswordStartedWithItIgnoredTakeItsDefaultAction)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to trace programs that make themselves undumpable";
    for (const char* program : {VELMO_BUNDLE_DIR "/Contents/MacOS/Velmo", VELMO_BUNDLE_DIR "/Contents/MacOS/VelmoPasswordPrompt",
                                VELMO_BUNDLE_DIR "/Contents/MacOS/VelmoAskpass"}) {
        const unsigned long long ignored = ignoredAtTheEnd(program);
        EXPECT_NE(ignored, ~0ULL) << program << " was never seen at its end";
        EXPECT_EQ(ignored & (1ULL << (SIGCHLD - 1)), 0u) << program << " still ignores SIGCHLD";
    }
}

} // namespace

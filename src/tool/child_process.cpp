/*
 * Runs a program with its standard output and standard error joined in one pipe, and collects its
 * exit status. A caller starts the child, writes and closes its input if it has any, follows the
 * output to its end and then waits; runInTurn does this for a list of commands. The process id,
 * the two pipe ends and the reaped flag carry the state between these calls. Waiting and polling
 * share one reaping step, so the status is collected once and kept, and the destructor ends a
 * child that is still running.
 */
#include "child_process.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace tool {

namespace {

// Marking the descriptor as -1 makes a second close harmless, which stop() relies on after
// closeInput() or follow() has already closed an end.
void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

void sleepMilliseconds(int ms)
{
    // The nanosecond field must stay below one second, so ms must be under 1000; 10 ms gives
    // 10000000.
    timespec pause{0, long(ms) * 1000000L};
    nanosleep(&pause, nullptr);
}

} // namespace

ChildProcess::~ChildProcess()
{
    stop();
}

// argv must not be empty, and argv[0] must be a path, because posix_spawn does not search PATH.
bool ChildProcess::start(const std::vector<std::string>& argv, bool withInput, std::string& error)
{
    int output[2];
    // Close-on-exec keeps these ends out of the child; the copies that dup2 makes on 0, 1 and 2 do
    // not carry the flag.
    if (::pipe2(output, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    int input[2] = {-1, -1};
    if (withInput && ::pipe2(input, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        ::close(output[0]);
        ::close(output[1]);
        return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (withInput)
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);

    // These pointers borrow the strings of argv, which must stay unchanged until posix_spawn
    // returns.
    std::vector<char*> vector;
    vector.reserve(argv.size() + 1);
    for (const std::string& word : argv)
        vector.push_back(const_cast<char*>(word.c_str()));
    vector.push_back(nullptr);

    // The tool ignores SIGPIPE so that it outlives a reader that went away; its children must not.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    // posix_spawn returns its error number, so the failure text comes from that value and not from
    // errno.
    const int failure = posix_spawn(&pid, vector[0], &actions, &attributes, vector.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (withInput)
        ::close(input[0]);
    if (failure != 0) {
        error = argv[0] + ": " + std::strerror(failure);
        ::close(output[0]);
        if (withInput)
            ::close(input[1]);
        return false;
    }
    m_pid = pid;
    m_output = output[0];
    m_input = withInput ? input[1] : -1;
    m_reaped = false;
    ::fcntl(m_output, F_SETFL, ::fcntl(m_output, F_GETFL) | O_NONBLOCK);
    return true;
}

void ChildProcess::writeInput(const std::string& text)
{
    if (m_input < 0)
        return;
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(m_input, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return; // the child closed its input
        }
        done += size_t(n);
    }
}

void ChildProcess::closeInput()
{
    closeFd(m_input);
}

// Returns false only while the child still runs. Once m_reaped is set the process id may belong to
// another process, so it is never waited for again. Exit code 3 gives 3, and an end by SIGTERM
// (15) gives 128 + 15 = 143.
bool ChildProcess::reap(bool block)
{
    if (m_reaped || m_pid < 0)
        return true;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(m_pid, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0)
        return false;
    m_reaped = true;
    if (r < 0)
        m_status = 127;
    else if (WIFEXITED(status))
        m_status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        m_status = 128 + WTERMSIG(status);
    return true;
}

bool ChildProcess::hasEnded()
{
    return reap(false);
}

bool ChildProcess::follow(const std::function<void(const char*, size_t)>& sink, int pauseMs,
                          const std::function<bool(const std::string&)>& stopWhen)
{
    char block[4096];
    while (m_output >= 0) {
        pollfd waiting{m_output, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, pauseMs);
        if (ready < 0 && errno != EINTR)
            break;
        // Read all that is there now; a child that has ended leaves its last output in the pipe.
        const bool endedBefore = hasEnded();
        std::string piece;
        bool atEnd = false;
        // The pipe is non-blocking, so this loop ends with EAGAIN once it is empty; a read of 0
        // means that every write end is closed.
        for (;;) {
            const ssize_t n = ::read(m_output, block, sizeof block);
            if (n > 0) {
                piece.append(block, size_t(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            atEnd = (n == 0) || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
        if (!piece.empty())
            sink(piece.data(), piece.size());
        // A child that has ended is done even when something it started still holds the pipe open.
        if (atEnd || endedBefore) {
            closeFd(m_output);
            return true;
        }
        if (stopWhen && !piece.empty() && stopWhen(piece))
            return false;
    }
    return true;
}

int ChildProcess::wait()
{
    // A child that reads its input to the end would otherwise never finish.
    closeInput();
    reap(true);
    return m_status;
}

void ChildProcess::stop()
{
    closeInput();
    closeFd(m_output);
    if (m_pid < 0 || m_reaped)
        return;
    // Up to 20 tries 10 ms apart give the child about 200 ms to end by itself before SIGTERM.
    for (int i = 0; i < 20 && !reap(false); ++i)
        sleepMilliseconds(10);
    if (!m_reaped) {
        ::kill(m_pid, SIGTERM);
        reap(true);
    }
}

int runInTurn(const std::vector<ChildCommand>& commands, const std::function<void(const char*, size_t)>& sink)
{
    int status = 0;
    for (const ChildCommand& command : commands) {
        ChildProcess child;
        std::string error;
        if (!child.start(command.argv, command.withInput, error)) {
            const std::string line = error + '\n';
            sink(line.data(), line.size());
            status = (error.find(std::strerror(ENOENT)) != std::string::npos) ? 127 : 126;
            continue;
        }
        if (command.withInput) {
            child.writeInput(command.input);
            child.closeInput();
        }
        child.follow(sink);
        status = child.wait();
        if (command.guard && status != 0)
            return status;
    }
    return status;
}

} // namespace tool

// Starting child processes and collecting them: the common ground of the synchronous and the
// asynchronous shell. Callers outside src/platform/ use shell.h and async_shell.h instead.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <optional>

#include <spawn.h>
#include <sys/types.h>

namespace platform {

// A started child: standard output and error share one pipe; standard input is a pipe when the
// caller has input for it, otherwise /dev/null (a child never reads the program's own terminal).
// The child leads a process group of its own, so that killing it reaches what it started.
struct SpawnedChild {
    pid_t pid = -1;
    int outputFd = -1; // read end of the output pipe; non-blocking, close-on-exec
    int inputFd = -1;  // write end of the input pipe; non-blocking, close-on-exec; -1 without input
    int exitFd = -1;   // a pidfd that becomes readable when the child ends; -1 where unsupported
    QString error;     // why the child could not be started (pid is then -1)

    bool started() const { return pid > 0; }
};

// Starts `program` (looked up in PATH when it holds no "/") with `arguments`, nothing passing
// through a shell. The child gets the program's working folder and its environment, or the given
// one ("NAME=value" entries). With discardErrors its standard error goes to /dev/null instead of the
// output pipe.
SpawnedChild spawnChild(const QString& program, const QStringList& arguments, bool withInput,
                        const QByteArrayList* environment = nullptr, bool discardErrors = false);

// A pidfd of `child`, a child of this process not reaped yet: it names that very process whatever its
// PID names later. Close-on-exec; -1 when the kernel gives none (before Linux 5.3, or at the
// descriptor limit).
int pidfdOfChild(pid_t child);

// A child started by spawnHeld: held by a pidfd from the moment it was started.
struct HeldChild {
    pid_t pid = -1;
    int pidfd = -1;     // -1 when the child is not held (then it is not running either)
    int spawnError = 0; // posix_spawn's error when the program could not be started

    bool held() const { return pidfd >= 0; }
};

// Starts `path` as posix_spawn does and holds it by a pidfd opened before anyone can reap it. When no
// pidfd can be had the child is killed and reaped at once: a caller that must know the very process
// has no weaker way to follow it. While the kernel reaps this process's children itself (SIGCHLD
// ignored) nothing is started: the PID could name another process before it is held.
HeldChild spawnHeld(const char* path, const posix_spawn_file_actions_t* actions, char* const argv[],
                    char* const envp[]);

// Waits for `child` to end and collects it: its wait status, or nothing when its end cannot be learnt
// (it was reaped already, elsewhere or by the kernel while SIGCHLD is ignored).
std::optional<int> waitForEnd(pid_t child);

// Kills a child not reaped yet and reaps it.
void killAndReap(pid_t child);

// The exit code a shell would report: the exit status, or 128 + the signal that ended the child.
int exitCodeFromWaitStatus(int status);

// Takes over a child nobody waits for any more: it is collected when it ends, so it leaves no zombie.
void reapWhenEnded(pid_t pid);

// Reads what the non-blocking `fd` holds now into `into`, stopping once `limit` bytes were taken
// (a negative limit: no limit). Returns false at end of file or on a read
// error, true when the pipe is still open (whether or not anything was read).
bool readAvailable(int fd, QByteArray& into, qsizetype limit = -1);

// Writes as much of `pending` to the non-blocking `fd` as fits now and drops what was written.
// False when the reader has gone (the rest can never be written).
bool writeAvailable(int fd, QByteArray& pending);

void closeFd(int& fd);

} // namespace platform

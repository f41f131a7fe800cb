#pragma once
// The authorization service: the one way the program gains administrator rights.
//
// An Authorization is created without any user interaction. Its first privileged start obtains the
// administrator right: a process that already runs as root holds it at once; otherwise the user types
// the administrator password in a separate small program (the caller blocks, no nested event loop
// runs) and the password is checked with `sudo -A -k -v`. The right serves every later start (each a
// `sudo -A -k` authorised by the kept password) until the Authorization is destroyed, which destroys
// the right (and wipes the password). sudo takes the password from its askpass program, which gets it
// over a channel of its own (askpass_channel.h): never through a command's input, an argument, an
// environment value, a log or a file.
//
// For tests the environment variable VELMO_AUTH answers the password request without showing it:
// "grant", "cancel" or "deny". It is consulted before anything else, also in a process run by root.
//
// A started program's standard input and standard output are one two-way stream (a socket) handed to
// the caller; its standard error is not captured.

#include "platform/secret_memory.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>
#include <sys/types.h>

namespace platform {

// Status codes of the authorization service.
enum AuthorizationStatus : int {
    errAuthorizationSuccess = 0,
    errAuthorizationDenied = -60005,
    errAuthorizationCanceled = -60006,
    errAuthorizationInternal = -60008,
    errAuthorizationToolExecuteFailure = -60031,
};

// A program started with privileges: its process and the caller's end of its two-way stream.
struct PrivilegedProcess {
    pid_t pid = -1;
    int stream = -1;
};

class Authorization {
public:
    // Creates an authorization that holds no right yet; never asks the user anything.
    static int create(std::unique_ptr<Authorization>& authorization);
    // Destroying the authorization destroys the right it obtained.
    ~Authorization();

    Authorization(const Authorization&) = delete;
    Authorization& operator=(const Authorization&) = delete;

    // Obtains the right when not held yet (asking for the password), then starts path with args as
    // root. Returns errAuthorizationSuccess and fills process, or the status of the failure:
    // errAuthorizationCanceled (the request was cancelled), errAuthorizationDenied (wrong password),
    // errAuthorizationToolExecuteFailure (the program cannot run), errAuthorizationInternal.
    int executeWithPrivileges(const QString& path, const QStringList& args, PrivilegedProcess& process);

    bool holdsRight() const { return m_rightHeld; }

    // The password program; by default VelmoPasswordPrompt beside the running program.
    static void setPasswordPromptProgram(const QString& path);
    static QString passwordPromptProgram();
    // sudo's askpass program; by default VelmoAskpass beside the running program.
    static void setAskpassProgram(const QString& path);
    static QString askpassProgram();
    // Tests: run with the PID of the password check's sudo once it has ended, before it is collected.
    static void setSudoEndedHookForTesting(std::function<void(pid_t)> hook);

private:
    Authorization() = default;
    int obtainRight();
    std::vector<QByteArray> commandVector(const QString& path, const QStringList& args) const;

    bool m_rightHeld = false;
    // Set when the right came from the password: every start goes through sudo with it.
    bool m_throughSudo = false;
    // Kept while the right lives, for the later starts; wiped when the authorization goes.
    SecretBytes m_password;
};

// Writes data to the stream of a privileged program, waiting while the stream is full; false when the
// program no longer reads it.
bool writeToStream(int stream, const QByteArray& data);

} // namespace platform

#include "platform/authorization.h"

#include "platform/askpass_channel.h"
#include "platform/askpass_protocol.h"
#include "platform/child_process.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

const char* const kSudo = "/usr/bin/sudo";
const QByteArray kAskpassProgramVariable = "SUDO_ASKPASS";
const QByteArray kAskpassSocketVariable = "VELMO_ASKPASS_SOCKET";

QString& promptProgramOverride()
{
    static QString path;
    return path;
}

QString& askpassProgramOverride()
{
    static QString path;
    return path;
}

std::function<void(pid_t)>& sudoEndedHook()
{
    static std::function<void(pid_t)> hook;
    return hook;
}

using askpass_protocol::kLongestPasswordLine;

} // namespace

bool writeToStream(int fd, const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        // send() with MSG_NOSIGNAL: a program that has gone must not take this process down with SIGPIPE.
        const ssize_t n = ::send(fd, data.constData() + done, size_t(data.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd waiting{fd, POLLOUT, 0};
            ::poll(&waiting, 1, 1000);
        } else if (!(n < 0 && errno == EINTR)) {
            return false;
        }
    }
    return true;
}

namespace {

bool isRunnable(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && ::access(QFile::encodeName(path).constData(), X_OK) == 0;
}

// The environment sudo runs in: this process's, with the askpass program and, when a channel is
// given, its socket (sudo hands its environment on to the askpass program, not its descriptors).
std::vector<QByteArray> sudoEnvironment(const AskpassChannel* askpass)
{
    std::vector<QByteArray> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const QByteArray text(*entry);
        if (!text.startsWith(kAskpassProgramVariable + '=') && !text.startsWith(kAskpassSocketVariable + '='))
            entries.push_back(text);
    }
    if (askpass != nullptr) {
        entries.push_back(kAskpassProgramVariable + '=' + QFile::encodeName(Authorization::askpassProgram()));
        entries.push_back(kAskpassSocketVariable + '=' + askpass->socketPath());
    }
    return entries;
}

// The null-terminated vector of pointers into words that posix_spawn takes.
std::vector<char*> spawnVector(std::vector<QByteArray>& words)
{
    std::vector<char*> vector;
    for (QByteArray& word : words)
        vector.push_back(word.data());
    vector.push_back(nullptr);
    return vector;
}

// Starts sudo with words and serves the askpass channel to it alone: sudo is held by a pidfd from the
// moment it is started, and the channel gets a pidfd of its own. Fills sudo (the caller closes its
// pidfd). errAuthorizationToolExecuteFailure when sudo cannot run; errAuthorizationInternal when it
// cannot be held, and then it has been killed and nobody is answered.
int startSudoServing(std::vector<QByteArray>& words, std::unique_ptr<AskpassChannel> askpass,
                     const posix_spawn_file_actions_t* actions, HeldChild& sudo)
{
    std::vector<QByteArray> environment = sudoEnvironment(askpass.get());
    sudo = spawnHeld(kSudo, actions, spawnVector(words).data(), spawnVector(environment).data());
    if (sudo.spawnError != 0)
        return errAuthorizationToolExecuteFailure;
    if (!sudo.held())
        return errAuthorizationInternal;
    const int forChannel = ::fcntl(sudo.pidfd, F_DUPFD_CLOEXEC, 0);
    if (forChannel < 0) {
        askpass.reset();
        closeFd(sudo.pidfd);
        killAndReap(sudo.pid);
        sudo.pid = -1;
        return errAuthorizationInternal;
    }
    AskpassChannel::serve(std::move(askpass), HeldChild{sudo.pid, forChannel});
    return errAuthorizationSuccess;
}

// Reads the password program's output to its end into password, without the line's newline; false
// when it is longer than a password line. Every byte read is wiped from the buffer it passed through.
bool readPassword(int output, SecretBytes& password)
{
    SecretBytes line(kLongestPasswordLine + 1);
    size_t length = 0;
    bool tooLong = false;
    for (;;) {
        const ssize_t n = ::read(output, line.data() + length, kLongestPasswordLine + 1 - length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        length += size_t(n);
        // Read on to the end, so that the program can finish, keeping nothing.
        if (length == kLongestPasswordLine + 1) {
            tooLong = true;
            length = 0;
        }
    }
    if (tooLong)
        return false;
    if (length > 0 && line.view()[length - 1] == '\n')
        --length;
    password = SecretBytes(line.view().substr(0, length));
    return true;
}

// Asks in the password program; the caller is held until it has been answered. Fills password on
// errAuthorizationSuccess; errAuthorizationCanceled, errAuthorizationDenied (a line no password can
// be), errAuthorizationInternal (the program cannot run or failed).
int askPassword(SecretBytes& password)
{
    QByteArray program = QFile::encodeName(Authorization::passwordPromptProgram());
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return errAuthorizationInternal;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    // Nothing else of this program (other children's pipes above all) leaks into the prompt.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    char* argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    const int failure = ::posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (failure != 0) {
        ::close(output[0]);
        return errAuthorizationInternal;
    }
    // Read straight from the pipe into a buffer that is wiped: no copy is left in a stream's buffers.
    const bool fits = readPassword(output[0], password);
    ::close(output[0]);
    // A prompt whose end cannot be learnt answered nothing.
    const std::optional<int> status = waitForEnd(pid);
    if (!status || !WIFEXITED(*status))
        return errAuthorizationInternal;
    if (WEXITSTATUS(*status) == 1)
        return errAuthorizationCanceled;
    if (WEXITSTATUS(*status) != 0)
        return errAuthorizationInternal;
    return fits ? errAuthorizationSuccess : errAuthorizationDenied;
}

// Checks the password with `sudo -A -k -v`, sudo taking it on the same channel as every start:
// errAuthorizationSuccess when sudo accepts it, errAuthorizationDenied when it refuses it,
// errAuthorizationInternal when the askpass program or its channel is missing, sudo cannot be held or
// how it ended cannot be learnt.
int sudoAcceptsPassword(std::string_view password)
{
    if (!isRunnable(Authorization::askpassProgram()))
        return errAuthorizationInternal;
    std::unique_ptr<AskpassChannel> askpass = AskpassChannel::open(password);
    if (!askpass)
        return errAuthorizationInternal;
    std::vector<QByteArray> words = {kSudo, "-A", "-k", "-v"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    HeldChild sudo;
    const int started = startSudoServing(words, std::move(askpass), &actions, sudo);
    posix_spawn_file_actions_destroy(&actions);
    if (started != errAuthorizationSuccess)
        return errAuthorizationInternal;
    // The caller is held without an event loop, as by the system dialog.
    pollfd ended{sudo.pidfd, POLLIN, 0};
    int ready = 0;
    while ((ready = ::poll(&ended, 1, 60000)) < 0 && errno == EINTR) {
    }
    closeFd(sudo.pidfd);
    if (ready == 0) {
        killAndReap(sudo.pid);
        return errAuthorizationDenied;
    }
    if (sudoEndedHook())
        sudoEndedHook()(sudo.pid);
    // A check that cannot learn sudo's answer refuses.
    const std::optional<int> status = waitForEnd(sudo.pid);
    if (!status)
        return errAuthorizationInternal;
    return WIFEXITED(*status) && WEXITSTATUS(*status) == 0 ? errAuthorizationSuccess : errAuthorizationDenied;
}

} // namespace

int Authorization::create(std::unique_ptr<Authorization>& authorization)
{
    authorization.reset(new Authorization());
    return errAuthorizationSuccess;
}

Authorization::~Authorization()
{
    m_rightHeld = false;
}

void Authorization::setPasswordPromptProgram(const QString& path)
{
    promptProgramOverride() = path;
}

QString Authorization::passwordPromptProgram()
{
    if (!promptProgramOverride().isEmpty())
        return promptProgramOverride();
    const QString besideProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/VelmoPasswordPrompt");
    return besideProgram;
}

void Authorization::setSudoEndedHookForTesting(std::function<void(pid_t)> hook)
{
    sudoEndedHook() = std::move(hook);
}

void Authorization::setAskpassProgram(const QString& path)
{
    askpassProgramOverride() = path;
}

QString Authorization::askpassProgram()
{
    if (!askpassProgramOverride().isEmpty())
        return askpassProgramOverride();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/VelmoAskpass");
}

int Authorization::obtainRight()
{
    const QByteArray scripted = qgetenv("VELMO_AUTH").trimmed().toLower();
    if (scripted == "cancel")
        return errAuthorizationCanceled;
    if (scripted == "deny")
        return errAuthorizationDenied;
    if (scripted == "grant" || ::geteuid() == 0) {
        m_rightHeld = true;
        m_throughSudo = ::geteuid() != 0;
        return errAuthorizationSuccess;
    }

    SecretBytes password;
    const int asked = askPassword(password);
    if (asked != errAuthorizationSuccess)
        return asked;
    const int checked = sudoAcceptsPassword(password.view());
    if (checked != errAuthorizationSuccess)
        return checked;
    m_password = std::move(password);
    m_rightHeld = true;
    m_throughSudo = true;
    return errAuthorizationSuccess;
}

std::vector<QByteArray> Authorization::commandVector(const QString& path, const QStringList& args) const
{
    std::vector<QByteArray> words;
    if (m_throughSudo) {
        words.push_back(kSudo);
        if (m_password.empty()) {
            words.push_back("-n");
        } else {
            // -A: the password comes through the askpass program, never on the command's input.
            // -k: sudo keeps no credentials of its own; every start is authorised by the kept password.
            words.insert(words.end(), {"-A", "-k"});
        }
        words.push_back("--");
        // sudo resets the environment; the variables the layers share are handed on explicitly.
        words.push_back("/usr/bin/env");
        for (const char* name : {"VELMO_ROOT", "VELMO_LOG", "VELMO_SERVICE_URL"}) {
            if (qEnvironmentVariableIsSet(name))
                words.push_back(QByteArray(name) + '=' + qgetenv(name));
        }
    }
    words.push_back(QFile::encodeName(path));
    for (const QString& arg : args)
        words.push_back(arg.toUtf8());
    return words;
}

int Authorization::executeWithPrivileges(const QString& path, const QStringList& args, PrivilegedProcess& process)
{
    if (!m_rightHeld) {
        const int status = obtainRight();
        if (status != errAuthorizationSuccess)
            return status;
    }
    if (!isRunnable(path))
        return errAuthorizationToolExecuteFailure;

    std::unique_ptr<AskpassChannel> askpass;
    if (m_throughSudo && !m_password.empty()) {
        if (!isRunnable(askpassProgram()))
            return errAuthorizationInternal;
        askpass = AskpassChannel::open(m_password.view());
        if (!askpass)
            return errAuthorizationInternal;
    }

    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return errAuthorizationInternal;

    std::vector<QByteArray> words = commandVector(path, args);
    // The stream carries the program's own input and output, and nothing else.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    int status = errAuthorizationSuccess;
    pid_t pid = -1;
    if (askpass) {
        HeldChild sudo;
        status = startSudoServing(words, std::move(askpass), &actions, sudo);
        closeFd(sudo.pidfd);
        pid = sudo.pid;
    } else {
        std::vector<QByteArray> environment = m_throughSudo ? sudoEnvironment(nullptr) : std::vector<QByteArray>();
        std::vector<char*> environmentVector = spawnVector(environment);
        if (posix_spawn(&pid, words.front().constData(), &actions, nullptr, spawnVector(words).data(),
                        m_throughSudo ? environmentVector.data() : environ) != 0)
            status = errAuthorizationToolExecuteFailure;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (status != errAuthorizationSuccess) {
        ::close(ends[0]);
        return status;
    }
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    process.pid = pid;
    process.stream = ends[0];
    return errAuthorizationSuccess;
}

} // namespace platform

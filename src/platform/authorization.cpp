#include "platform/authorization.h"

#include "platform/askpass_channel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstring>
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

void wipe(QByteArray& secret)
{
    if (!secret.isEmpty())
        std::memset(secret.data(), 0, size_t(secret.size()));
    secret.clear();
}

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

// Checks the password with `sudo -A -k -v`, sudo taking it on the same channel as every start:
// errAuthorizationSuccess when sudo accepts it, errAuthorizationDenied when it refuses it,
// errAuthorizationInternal when the askpass program or its channel is missing.
int sudoAcceptsPassword(const QByteArray& password)
{
    if (!isRunnable(Authorization::askpassProgram()))
        return errAuthorizationInternal;
    std::unique_ptr<AskpassChannel> askpass = AskpassChannel::open(password);
    if (!askpass)
        return errAuthorizationInternal;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kAskpassProgramVariable), Authorization::askpassProgram());
    environment.insert(QString::fromLatin1(kAskpassSocketVariable), QFile::decodeName(askpass->socketPath()));
    QProcess sudo;
    sudo.setProgram(QString::fromLatin1(kSudo));
    sudo.setArguments({QStringLiteral("-A"), QStringLiteral("-k"), QStringLiteral("-v")});
    sudo.setProcessEnvironment(environment);
    sudo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sudo.start(QIODevice::ReadOnly);
    if (!sudo.waitForStarted(10000))
        return errAuthorizationInternal;
    AskpassChannel::serve(std::move(askpass), pid_t(sudo.processId()));
    // waitForFinished blocks the caller without running an event loop.
    if (!sudo.waitForFinished(60000)) {
        sudo.kill();
        sudo.waitForFinished(1000);
        return errAuthorizationDenied;
    }
    return sudo.exitStatus() == QProcess::NormalExit && sudo.exitCode() == 0 ? errAuthorizationSuccess
                                                                            : errAuthorizationDenied;
}

} // namespace

int Authorization::create(std::unique_ptr<Authorization>& authorization)
{
    authorization.reset(new Authorization());
    return errAuthorizationSuccess;
}

Authorization::~Authorization()
{
    wipe(m_password);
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

    // Ask in a separate program; the caller is held until it has been answered.
    QProcess prompt;
    prompt.setProgram(passwordPromptProgram());
    prompt.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    prompt.start(QIODevice::ReadOnly);
    if (!prompt.waitForStarted(10000))
        return errAuthorizationInternal;
    prompt.waitForFinished(-1);
    if (prompt.exitStatus() != QProcess::NormalExit)
        return errAuthorizationInternal;
    if (prompt.exitCode() == 1)
        return errAuthorizationCanceled;
    if (prompt.exitCode() != 0)
        return errAuthorizationInternal;
    QByteArray password = prompt.readAllStandardOutput();
    if (password.endsWith('\n'))
        password.chop(1);
    const int checked = sudoAcceptsPassword(password);
    if (checked != errAuthorizationSuccess) {
        wipe(password);
        return checked;
    }
    m_password = password;
    wipe(password);
    m_rightHeld = true;
    m_throughSudo = true;
    return errAuthorizationSuccess;
}

std::vector<QByteArray> Authorization::commandVector(const QString& path, const QStringList& args) const
{
    std::vector<QByteArray> words;
    if (m_throughSudo) {
        words.push_back(kSudo);
        if (m_password.isEmpty()) {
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
    if (m_throughSudo && !m_password.isEmpty()) {
        if (!isRunnable(askpassProgram()))
            return errAuthorizationInternal;
        askpass = AskpassChannel::open(m_password);
        if (!askpass)
            return errAuthorizationInternal;
    }

    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return errAuthorizationInternal;

    std::vector<QByteArray> words = commandVector(path, args);
    std::vector<char*> vector;
    for (QByteArray& word : words)
        vector.push_back(word.data());
    vector.push_back(nullptr);
    std::vector<QByteArray> environment = m_throughSudo ? sudoEnvironment(askpass.get()) : std::vector<QByteArray>();
    std::vector<char*> environmentVector;
    for (QByteArray& entry : environment)
        environmentVector.push_back(entry.data());
    environmentVector.push_back(nullptr);

    // The stream carries the program's own input and output, and nothing else.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int failure = posix_spawn(&pid, vector[0], &actions, nullptr, vector.data(),
                                    m_throughSudo ? environmentVector.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (failure != 0) {
        ::close(ends[0]);
        return errAuthorizationToolExecuteFailure;
    }
    if (askpass)
        AskpassChannel::serve(std::move(askpass), pid);
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    process.pid = pid;
    process.stream = ends[0];
    return errAuthorizationSuccess;
}

} // namespace platform

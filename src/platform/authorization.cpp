#include "platform/authorization.h"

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

QString& promptProgramOverride()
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

// Runs `sudo -S -k -v` with the password on its standard input: true when sudo accepts it.
bool sudoAcceptsPassword(const QByteArray& password)
{
    QProcess sudo;
    sudo.setProgram(QString::fromLatin1(kSudo));
    sudo.setArguments({QStringLiteral("-S"), QStringLiteral("-k"), QStringLiteral("-v"), QStringLiteral("-p"),
                       QString()});
    sudo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sudo.start();
    if (!sudo.waitForStarted(10000))
        return false;
    QByteArray line = password + '\n';
    sudo.write(line);
    wipe(line);
    sudo.closeWriteChannel();
    // waitForFinished blocks the caller without running an event loop.
    if (!sudo.waitForFinished(60000)) {
        sudo.kill();
        sudo.waitForFinished(1000);
        return false;
    }
    return sudo.exitStatus() == QProcess::NormalExit && sudo.exitCode() == 0;
}

bool isRunnable(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && ::access(QFile::encodeName(path).constData(), X_OK) == 0;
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
    if (!sudoAcceptsPassword(password)) {
        wipe(password);
        return errAuthorizationDenied;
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
            words.insert(words.end(), {"-S", "-k", "-p", ""});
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

    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return errAuthorizationInternal;

    std::vector<QByteArray> words = commandVector(path, args);
    std::vector<char*> vector;
    for (QByteArray& word : words)
        vector.push_back(word.data());
    vector.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int failure = posix_spawn(&pid, vector[0], &actions, nullptr, vector.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (failure != 0) {
        ::close(ends[0]);
        return errAuthorizationToolExecuteFailure;
    }
    if (m_throughSudo && !m_password.isEmpty()) {
        // sudo reads the password line byte by byte; what follows it is the program's own input.
        QByteArray line = m_password + '\n';
        writeToStream(ends[0], line);
        wipe(line);
    }
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    process.pid = pid;
    process.stream = ends[0];
    return errAuthorizationSuccess;
}

} // namespace platform

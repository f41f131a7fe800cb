#include "service/authorization_shell.h"

#include "platform/child_reaper.h"
#include "platform/cooperative_thread.h"

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

namespace service {

namespace {

constexpr int kReadBlock = 1024;

// True when the process has ended (and is reaped now or was before).
bool hasEnded(pid_t pid)
{
    if (pid <= 0)
        return true;
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
}

} // namespace

AuthorizationShell::AuthorizationShell(QObject* parent)
    : QObject(parent)
{
}

AuthorizationShell::~AuthorizationShell()
{
    Destructor();
    if (m_process.pid > 0 || m_process.stream >= 0)
        platform::adoptChild(m_process.pid, m_process.stream);
}

bool AuthorizationShell::AuthorizeAndExecute(const QString& path, const QStringList& args)
{
    if (!m_authorization) {
        const int status = platform::Authorization::create(m_authorization);
        if (status != platform::errAuthorizationSuccess) {
            m_errorNumber = status;
            return false;
        }
    }
    platform::PrivilegedProcess started;
    const int status = m_authorization->executeWithPrivileges(path, args, started);
    if (status == platform::errAuthorizationCanceled) {
        m_errorNumber = 0;
        return false;
    }
    if (status != platform::errAuthorizationSuccess) {
        m_errorNumber = status;
        return false;
    }
    // The program given up is not read by us any more, but it runs on and is reaped.
    if (m_live)
        platform::adoptChild(m_process.pid, m_process.stream);
    m_process = started;
    m_live = true;
    m_errorNumber = 0;
    return true;
}

void AuthorizationShell::closeStream()
{
    if (m_process.stream >= 0)
        ::close(m_process.stream);
    m_process.stream = -1;
    if (!hasEnded(m_process.pid))
        platform::adoptChild(m_process.pid);
    m_process.pid = -1;
}

void AuthorizationShell::Poll()
{
    // An event handler that polls again must not read or close the stream under this poll.
    if (m_polling)
        return;
    m_polling = true;
    platform::reapAdoptedChildren();

    if (m_live) {
        // Whether the program had ended before this read: then all it wrote is in the stream now.
        const bool endedBefore = hasEnded(m_process.pid);
        if (endedBefore)
            m_process.pid = -1;
        bool atEnd = false;
        char block[kReadBlock];
        for (;;) {
            const ssize_t n = ::read(m_process.stream, block, sizeof block);
            if (n > 0) {
                m_buffer.append(block, n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            atEnd = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
        // A program that has ended is done even when a process it started still holds the stream.
        if (atEnd || endedBefore) {
            closeStream();
            emit Completed();
            m_live = false;
        }
    }
    if (!m_buffer.isEmpty())
        emit DataAvailable();
    m_polling = false;
}

QString AuthorizationShell::ReadAll()
{
    const QString text = QString::fromUtf8(m_buffer);
    m_buffer.clear();
    return text;
}

void AuthorizationShell::WaitForOutput(int milliseconds) const
{
    if (m_live && m_process.stream >= 0)
        platform::sleepCurrentThreadUntilReadable(m_process.stream, milliseconds);
    else
        platform::sleepCurrentThread(milliseconds);
}

void AuthorizationShell::Destructor()
{
    m_authorization.reset();
}

bool AuthorizationShell::Write(const QByteArray& data)
{
    if (!m_live || m_process.stream < 0)
        return false;
    return platform::writeToStream(m_process.stream, data);
}

} // namespace service

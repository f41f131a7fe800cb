#include "support/syslog_catcher.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>

#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

namespace test_support {

SyslogCatcher::SyslogCatcher()
{
    m_socketPath = QFile::encodeName(m_dir.filePath(QStringLiteral("log"))).toStdString();
    m_devicesSeen = QFile::encodeName(m_dir.filePath(QStringLiteral("dev"))).toStdString();
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkdir(QStringLiteral("dev")))
        return;
    const QStringList devices = QDir(QStringLiteral("/dev")).entryList(QDir::AllEntries | QDir::System | QDir::Hidden
                                                                      | QDir::NoDotAndDotDot);
    for (const QString& name : devices) {
        if (name != QLatin1String("log"))
            m_links.emplace_back(m_devicesSeen + '/' + name.toStdString(), "/dev/" + name.toStdString());
    }
    m_links.emplace_back(m_socketPath, "/dev/log");

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (m_socketPath.size() >= sizeof address.sun_path)
        return;
    m_socketPath.copy(address.sun_path, m_socketPath.size());
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        m_socket = fd;
    else if (fd >= 0)
        ::close(fd);
}

SyslogCatcher::~SyslogCatcher()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

bool SyslogCatcher::enter() const
{
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || ::mount("/dev", m_devicesSeen.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0
        || ::mount("tmpfs", "/dev", "tmpfs", MS_NOSUID, "mode=0755") != 0)
        return false;
    for (const auto& [target, link] : m_links) {
        if (::symlink(target.c_str(), link.c_str()) != 0)
            return false;
    }
    // A connection syslog made before the fork leads elsewhere.
    ::closelog();
    return true;
}

void SyslogCatcher::readInto(QList<QByteArray>& records) const
{
    // A record is at most what syslog(3) formats; its size is asked before it is read.
    for (;;) {
        const ssize_t size = ::recv(m_socket, nullptr, 0, MSG_DONTWAIT | MSG_PEEK | MSG_TRUNC);
        if (size < 0)
            return;
        QByteArray record(size, '\0');
        if (::recv(m_socket, record.data(), size_t(size), MSG_DONTWAIT) != size)
            return;
        records.append(record);
    }
}

QList<QByteArray> SyslogCatcher::recordsOf(const std::function<void()>& act) const
{
    QList<QByteArray> records;
    const pid_t child = ::fork();
    if (child == 0) {
        if (!enter())
            ::_exit(125);
        act();
        ::_exit(0);
    }
    if (child < 0)
        return records;
    // The socket is read while the child runs: a sender waits once a few records are queued.
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    pollfd watched[2] = {{m_socket, POLLIN, 0}, {ended, POLLIN, 0}};
    while (ended >= 0 && !(watched[1].revents & POLLIN)) {
        if (::poll(watched, 2, -1) < 0 && errno != EINTR)
            break;
        readInto(records);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 125)
        ADD_FAILURE() << "the child could not reach the catcher's socket as /dev/log";
    readInto(records);
    if (ended >= 0)
        ::close(ended);
    return records;
}

} // namespace test_support

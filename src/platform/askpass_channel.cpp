#include "platform/askpass_channel.h"

#include "platform/socket_peer.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

// The kernel's name for a pidfd of a socket's peer (Linux 6.5); older C library headers lack it.
#ifndef SO_PEERPIDFD
#define SO_PEERPIDFD 77
#endif

namespace platform {

namespace {

// The parent process id and run state of a process, from /proc/PID/stat; false when it is gone.
bool processState(pid_t pid, pid_t& parent, char& state)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.read(4096);
    // "PID (NAME) STATE PPID ...": the name may hold spaces and parentheses; it ends at the last ')'.
    const qsizetype nameEnd = text.lastIndexOf(')');
    if (nameEnd < 0)
        return false;
    const QList<QByteArray> fields = text.mid(nameEnd + 2).split(' ');
    if (fields.size() < 2 || fields[0].isEmpty())
        return false;
    bool ok = false;
    parent = pid_t(fields[1].toInt(&ok));
    state = fields[0].at(0);
    return ok;
}

bool hasEnded(pid_t pid)
{
    pid_t parent = 0;
    char state = 0;
    return !processState(pid, parent, state) || state == 'Z' || state == 'X';
}

// A pidfd of the process that connected the socket: it names that very process, whatever its PID
// number names later. -1 when there is none (the kernel has no SO_PEERPIDFD, or the process is gone).
int peerProcess(int socket)
{
    int process = -1;
    socklen_t size = sizeof process;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERPIDFD, &process, &size) != 0)
        return -1;
    return process;
}

// A pidfd of the process `pid` names now (Linux 5.3); -1 when there is none.
int processNamed(pid_t pid)
{
    if (pid <= 0)
        return -1;
    return int(::syscall(SYS_pidfd_open, pid, 0));
}

// A pidfd becomes readable once its process has exited (a zombie included).
bool hasExited(int process)
{
    pollfd watched{process, POLLIN, 0};
    return ::poll(&watched, 1, 0) != 0;
}

// Whether the kernel can do the check: tried on a connected pair of this process's own.
bool kernelCan(AskpassChannel::MakerCheck check)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    bool can = false;
    if (check == AskpassChannel::MakerCheck::PeerPidfd) {
        const int process = peerProcess(ends[0]);
        can = process >= 0;
        if (can)
            ::close(process);
    } else {
        const int process = processNamed(::getpid());
        struct stat other{};
        can = process >= 0 && ::fstat(ends[1], &other) == 0 && peerSocketInode(ends[0]) == other.st_ino;
        if (process >= 0)
            ::close(process);
    }
    ::close(ends[0]);
    ::close(ends[1]);
    return can;
}

} // namespace

std::optional<AskpassChannel::MakerCheck> AskpassChannel::kernelMakerCheck()
{
    for (const MakerCheck check : {MakerCheck::PeerPidfd, MakerCheck::PeerEndHolder})
        if (kernelCan(check))
            return check;
    return std::nullopt;
}

std::unique_ptr<AskpassChannel> AskpassChannel::open(const QByteArray& password)
{
    const std::optional<MakerCheck> check = kernelMakerCheck();
    return check ? open(password, *check) : nullptr;
}

std::unique_ptr<AskpassChannel> AskpassChannel::open(const QByteArray& password, MakerCheck check)
{
    if (!kernelCan(check))
        return nullptr;
    std::unique_ptr<AskpassChannel> channel(new AskpassChannel());
    channel->m_makerCheck = check;
    QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/velmo-askpass-XXXXXX";
    // mkdtemp makes the folder 0700: no other account can reach the socket inside.
    if (::mkdtemp(folder.data()) == nullptr)
        return nullptr;
    channel->m_folder = folder;
    channel->m_socketPath = folder + "/socket";

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(channel->m_socketPath.size()) >= sizeof address.sun_path)
        return nullptr;
    std::memcpy(address.sun_path, channel->m_socketPath.constData(), size_t(channel->m_socketPath.size()));
    channel->m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (channel->m_listener < 0 || ::bind(channel->m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(channel->m_listener, 4) != 0)
        return nullptr;
    channel->m_password = password;
    return channel;
}

AskpassChannel::~AskpassChannel()
{
    removeSocket();
    if (!m_folder.isEmpty())
        ::rmdir(m_folder.constData());
    if (!m_password.isEmpty())
        std::memset(m_password.data(), 0, size_t(m_password.size()));
}

void AskpassChannel::removeSocket()
{
    if (m_listener >= 0) {
        ::close(m_listener);
        m_listener = -1;
        ::unlink(m_socketPath.constData());
    }
}

void AskpassChannel::serve(std::unique_ptr<AskpassChannel> channel, pid_t sudo)
{
    std::thread([channel = std::move(channel), sudo] { channel->answerAskpassOf(sudo); }).detach();
}

bool AskpassChannel::isAskpassOf(int peer, pid_t sudo) const
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    // sudo runs its askpass program with the real user id of whoever started sudo: this process's.
    if (credentials.uid != ::getuid())
        return false;
    // The PID was fixed when the connection was made; by now its maker may have exited and the number
    // may name a fresh child of this very sudo. So a pidfd holds on to a process: looked at after the
    // parent was read, a process still alive proves that the number named it all along (a PID is not
    // given again while its process lives), and one that has exited gets nothing. The kernel's pidfd of
    // the peer is the maker itself. Without it, the pidfd is of whoever holds the PID now, and that
    // process must hold the connection's peer end: the maker, or one the maker handed it to. sudo's own
    // askpass child holds only its own connection, so a PID given to it again cannot pass.
    const bool peerPidfd = m_makerCheck == MakerCheck::PeerPidfd;
    const int process = peerPidfd ? peerProcess(peer) : processNamed(credentials.pid);
    if (process < 0)
        return false;
    const bool holdsPeerEnd = peerPidfd || holdsSocket(credentials.pid, peerSocketInode(peer));
    pid_t parent = 0;
    char state = 0;
    const bool childOfSudo = processState(credentials.pid, parent, state) && parent == sudo;
    const bool lives = !hasExited(process);
    ::close(process);
    return holdsPeerEnd && childOfSudo && lives;
}

void AskpassChannel::answerAskpassOf(pid_t sudo)
{
    // A descriptor of the sudo process tells when it ends, whoever reaps it; without one, look now and
    // then.
    const int ended = int(::syscall(SYS_pidfd_open, sudo, 0));
    for (;;) {
        pollfd watched[2] = {{m_listener, POLLIN, 0}, {ended, POLLIN, 0}};
        const int ready = ::poll(watched, ended >= 0 ? 2 : 1, ended >= 0 ? -1 : 1000);
        if (ready < 0 && errno != EINTR)
            break;
        if (ended >= 0 ? (watched[1].revents != 0) : hasEnded(sudo))
            break;
        if (!(watched[0].revents & POLLIN))
            continue;
        const int peer = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0)
            continue;
        if (!isAskpassOf(peer, sudo)) {
            ::close(peer);
            continue;
        }
        // Once only: the socket goes before the password leaves.
        removeSocket();
        QByteArray line = m_password + '\n';
        qsizetype sent = 0;
        while (sent < line.size()) {
            const ssize_t n = ::send(peer, line.constData() + sent, size_t(line.size() - sent), MSG_NOSIGNAL);
            if (n > 0)
                sent += n;
            else if (!(n < 0 && errno == EINTR))
                break;
        }
        std::memset(line.data(), 0, size_t(line.size()));
        ::close(peer);
        break;
    }
    if (ended >= 0)
        ::close(ended);
}

} // namespace platform

#include "platform/askpass_channel.h"

#include "platform/askpass_protocol.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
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

// The parent process id of a process, from /proc/PID/stat; false when it is gone.
bool parentOf(pid_t pid, pid_t& parent)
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
    if (fields.size() < 2)
        return false;
    bool ok = false;
    parent = pid_t(fields[1].toInt(&ok));
    return ok && parent > 0;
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

// Whether the process `pid` itself holds the connection `peer` now: asked once nothing sent before the
// question waits, it answers, and the kernel names the PID of the process that sent the answer.
bool answeredBy(int peer, pid_t pid)
{
    const int on = 1;
    if (::setsockopt(peer, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0)
        return false;
    char early = 0;
    if (::recv(peer, &early, 1, MSG_DONTWAIT | MSG_PEEK) != -1 || (errno != EAGAIN && errno != EWOULDBLOCK))
        return false;
    const char question = askpass_protocol::kQuestion;
    if (::send(peer, &question, 1, MSG_NOSIGNAL) != 1)
        return false;
    // The askpass program answers at once; the wait only bounds one that does not.
    pollfd answered{peer, POLLIN, 0};
    if (::poll(&answered, 1, 10000) != 1)
        return false;
    char answer = 0;
    iovec data{&answer, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    if (::recvmsg(peer, &message, MSG_DONTWAIT) != 1 || answer != askpass_protocol::kAnswer)
        return false;
    for (cmsghdr* part = CMSG_FIRSTHDR(&message); part != nullptr; part = CMSG_NXTHDR(&message, part)) {
        if (part->cmsg_level == SOL_SOCKET && part->cmsg_type == SCM_CREDENTIALS) {
            ucred sender{};
            std::memcpy(&sender, CMSG_DATA(part), sizeof sender);
            return sender.pid == pid;
        }
    }
    return false;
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
        const int on = 1;
        can = process >= 0 && ::setsockopt(ends[0], SOL_SOCKET, SO_PASSCRED, &on, sizeof on) == 0;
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

std::unique_ptr<AskpassChannel> AskpassChannel::open(std::string_view password)
{
    const std::optional<MakerCheck> check = kernelMakerCheck();
    return check ? open(password, *check) : nullptr;
}

std::unique_ptr<AskpassChannel> AskpassChannel::open(std::string_view password, MakerCheck check)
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
    // The line is made once, in a buffer of its own that is wiped when the channel goes.
    channel->m_answer = SecretBytes(password.size() + 1);
    std::memcpy(channel->m_answer.data(), password.data(), password.size());
    channel->m_answer.data()[password.size()] = '\n';
    return channel;
}

AskpassChannel::~AskpassChannel()
{
    removeSocket();
    if (!m_folder.isEmpty())
        ::rmdir(m_folder.constData());
}

void AskpassChannel::removeSocket()
{
    if (m_listener >= 0) {
        ::close(m_listener);
        m_listener = -1;
        ::unlink(m_socketPath.constData());
    }
}

void AskpassChannel::serve(std::unique_ptr<AskpassChannel> channel, HeldChild sudo)
{
    if (!sudo.held())
        return;
    std::thread([channel = std::move(channel), sudo] {
        channel->answerAskpassOf(sudo);
        ::close(sudo.pidfd);
    }).detach();
}

bool AskpassChannel::isAskpassOf(int peer, const HeldChild& sudo) const
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    // sudo runs its askpass program with the real user id of whoever started sudo: this process's.
    if (credentials.uid != ::getuid())
        return false;
    // The PID was fixed when the connection was made, and a PID number may name another process by
    // the time it is read. So both ends are held by pidfds: sudo since it was started, the maker by the
    // kernel's pidfd of the peer, or else by a pidfd of whoever holds the PID now. A process's PID stays
    // its own while it lives, and is given again only once the process is reaped. The parent is read
    // and the question answered under the maker's PID, and both are looked at afterwards: both still
    // alive, what was read was the maker's own, its parent was that very sudo, and the answer came
    // from it (so it holds the connection, not only a PID that a connection named). A maker that has
    // exited, or a sudo that has ended or been reaped, gets nothing. sudo's own askpass child holds
    // only its own connection, so a PID given to it again does not answer on another.
    const int maker = m_makerCheck == MakerCheck::PeerPidfd ? peerProcess(peer) : processNamed(credentials.pid);
    if (maker < 0)
        return false;
    pid_t parent = 0;
    bool passes = parentOf(credentials.pid, parent) && parent == sudo.pid && !hasExited(maker);
    passes = passes && answeredBy(peer, credentials.pid);
    passes = passes && !hasExited(maker) && !hasExited(sudo.pidfd);
    ::close(maker);
    return passes;
}

void AskpassChannel::answerAskpassOf(const HeldChild& sudo)
{
    for (;;) {
        // The pidfd of sudo becomes readable when sudo ends, whoever reaps it.
        pollfd watched[2] = {{m_listener, POLLIN, 0}, {sudo.pidfd, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0 && errno != EINTR)
            break;
        if (watched[1].revents != 0)
            break;
        if (!(watched[0].revents & POLLIN))
            continue;
        const int peer = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0 && (errno == EINTR || errno == EAGAIN || errno == ECONNABORTED))
            continue;
        // No descriptor to be had (the limit): nobody is answered rather than the loop spinning.
        if (peer < 0)
            break;
        if (!isAskpassOf(peer, sudo)) {
            ::close(peer);
            continue;
        }
        // Once only: the socket goes before the password leaves.
        removeSocket();
        const std::string_view line = m_answer.view();
        size_t sent = 0;
        while (sent < line.size()) {
            const ssize_t n = ::send(peer, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
            if (n > 0)
                sent += size_t(n);
            else if (!(n < 0 && errno == EINTR))
                break;
        }
        m_answer.clear();
        ::close(peer);
        break;
    }
}

} // namespace platform

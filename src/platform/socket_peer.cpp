/*
 * Asks the kernel which socket is at the other end of a Unix connection, and whether a process
 * holds a given socket. peerSocketInode() sends one netlink request and peerInAnswer() takes the
 * peer's inode from the reply; holdsSocket() then looks for an inode among a process's descriptor
 * links. Zero means unknown throughout, and holdsSocket() refuses it, so a failed lookup matches
 * no process.
 */
#include "platform/socket_peer.h"

#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The peer inode in one answer of the kernel to a request about `inode`; 0 when it holds none.
ino_t peerInAnswer(const char* answer, ssize_t size, ino_t inode)
{
    const auto* header = reinterpret_cast<const nlmsghdr*>(answer);
    // The signed size comparison also turns away the -1 of a failed recv, before the header is
    // read. An error reply has another message type and ends here too.
    if (size < ssize_t(sizeof *header) || !NLMSG_OK(header, size_t(size)) || header->nlmsg_type != SOCK_DIAG_BY_FAMILY
        || header->nlmsg_len < NLMSG_LENGTH(sizeof(unix_diag_msg)))
        return 0;
    const auto* message = static_cast<const unix_diag_msg*>(NLMSG_DATA(header));
    if (message->udiag_family != AF_UNIX || message->udiag_ino != inode)
        return 0;
    // The bytes after the fixed part are attributes; RTA_NEXT counts them down and RTA_OK stops at
    // the end or at a malformed length.
    int left = int(header->nlmsg_len - NLMSG_LENGTH(sizeof *message));
    for (auto* attribute = reinterpret_cast<const rtattr*>(message + 1); RTA_OK(attribute, left);
         attribute = RTA_NEXT(attribute, left)) {
        if (attribute->rta_type == UNIX_DIAG_PEER && RTA_PAYLOAD(attribute) >= sizeof(__u32)) {
            __u32 peer = 0;
            std::memcpy(&peer, RTA_DATA(attribute), sizeof peer);
            return ino_t(peer);
        }
    }
    return 0;
}

} // namespace

ino_t peerSocketInode(int socket)
{
    struct stat own{};
    // The request carries a socket's inode in 32 bits, as the kernel numbers them.
    if (::fstat(socket, &own) != 0 || !S_ISSOCK(own.st_mode) || own.st_ino > ~__u32(0))
        return 0;
    const int diag = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_SOCK_DIAG);
    if (diag < 0)
        return 0;
    struct {
        nlmsghdr header;
        unix_diag_req request;
    } ask{};
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST;
    ask.request.sdiag_family = AF_UNIX;
    // All state bits are set, so the socket's state does not keep it from being found.
    ask.request.udiag_states = ~__u32(0);
    ask.request.udiag_ino = __u32(own.st_ino);
    ask.request.udiag_show = UDIAG_SHOW_PEER;
    // With no cookie given, the kernel matches on the inode alone.
    ask.request.udiag_cookie[0] = INET_DIAG_NOCOOKIE;
    ask.request.udiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    ino_t peer = 0;
    if (::sendto(diag, &ask, sizeof ask, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) == ssize_t(sizeof ask)) {
        // The kernel answers while it takes the request; the wait only bounds a kernel that does not.
        pollfd answered{diag, POLLIN, 0};
        alignas(nlmsghdr) char answer[1024];
        if (::poll(&answered, 1, 1000) == 1) {
            const ssize_t size = ::recv(diag, answer, sizeof answer, MSG_DONTWAIT);
            peer = peerInAnswer(answer, size, own.st_ino);
        }
    }
    ::close(diag);
    return peer;
}

bool holdsSocket(pid_t pid, ino_t inode)
{
    if (pid <= 0 || inode == 0)
        return false;
    char folder[32];
    std::snprintf(folder, sizeof folder, "/proc/%d/fd", int(pid));
    DIR* descriptors = ::opendir(folder);
    // A process that has ended, or whose folder may not be opened, counts as not holding the
    // socket.
    if (descriptors == nullptr)
        return false;
    char wanted[48];
    const int wantedSize = std::snprintf(wanted, sizeof wanted, "socket:[%llu]", static_cast<unsigned long long>(inode));
    bool held = false;
    while (const dirent* entry = ::readdir(descriptors)) {
        char target[48];
        const ssize_t size = ::readlinkat(::dirfd(descriptors), entry->d_name, target, sizeof target);
        // readlinkat adds no terminating zero, so the lengths are compared before the bytes. The
        // wanted text is at most 29 characters, so a target cut at 48 cannot match, nor can a
        // failed read's -1.
        if (size == wantedSize && std::memcmp(target, wanted, size_t(size)) == 0) {
            held = true;
            break;
        }
    }
    ::closedir(descriptors);
    return held;
}

} // namespace platform

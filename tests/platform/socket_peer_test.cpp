// The kernel names the other end of a Unix connection by its inode, and a process's descriptors show
// whether it holds that end.
#include "platform/socket_peer.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ino_t inodeOf(int socket)
{
    struct stat status{};
    return ::fstat(socket, &status) == 0 ? status.st_ino : 0;
}

TEST(SocketPeer, TheKernelNamesTheOtherEndOfAConnectionWhichItsHolderHolds)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    ASSERT_NE(inodeOf(ends[0]), inodeOf(ends[1]));
    EXPECT_EQ(platform::peerSocketInode(ends[0]), inodeOf(ends[1]));
    EXPECT_EQ(platform::peerSocketInode(ends[1]), inodeOf(ends[0]));

    const ino_t other = inodeOf(ends[1]);
    EXPECT_TRUE(platform::holdsSocket(::getpid(), other));
    ::close(ends[1]);
    EXPECT_FALSE(platform::holdsSocket(::getpid(), other)) << "an end closed is held no more";
    ::close(ends[0]);

    const int alone = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(platform::peerSocketInode(alone), ino_t(0)) << "a socket without a connection has no peer";
    ::close(alone);
}

} // namespace

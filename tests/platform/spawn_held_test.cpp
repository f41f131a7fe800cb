// A child held by a pidfd from the moment it is started; one that cannot be held (no descriptor is left
// for its pidfd) is killed and reaped at once, never left running unheld; none is started while the
// kernel reaps the children.
#include "platform/child_process.h"

#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using platform::HeldChild;

// Starts cat reading from `input` (the end of a socket pair the test keeps the other end of).
HeldChild startReader(int input)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    char cat[] = "/bin/cat";
    char* argv[] = {cat, nullptr};
    const HeldChild child = platform::spawnHeld(cat, &actions, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

TEST(SpawnHeld, HoldsTheChildByAPidfdThatTellsItsEnd)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    HeldChild child = startReader(ends[1]);
    ::close(ends[1]);
    ASSERT_TRUE(child.held());
    pollfd ended{child.pidfd, POLLIN, 0};
    EXPECT_EQ(::poll(&ended, 1, 0), 0) << "the child is still reading";
    ::close(ends[0]);
    EXPECT_EQ(::poll(&ended, 1, -1), 1);
    EXPECT_EQ(::waitpid(child.pid, nullptr, 0), child.pid);
    ::close(child.pidfd);
}

TEST(SpawnHeld, AChildThatCannotBeHeldIsKilledAndReaped)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    // A soft limit at the lowest free descriptor number leaves no descriptor to be made: no pidfd.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit lowered = before;
    lowered.rlim_cur = rlim_t(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    const HeldChild child = startReader(ends[1]);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
    ::close(ends[1]);

    EXPECT_EQ(child.spawnError, 0) << "the program started";
    EXPECT_FALSE(child.held());
    EXPECT_EQ(child.pid, -1);
    // The child's end of the pair went with it: the pair reads as ended, not as waiting for data.
    char byte = 0;
    EXPECT_EQ(::recv(ends[0], &byte, 1, MSG_DONTWAIT), 0) << "the child that could not be held still runs";
    ::close(ends[0]);
}

// While the kernel reaps this process's children itself, a child's PID may name another process before
// it is held, and how it ended is lost: nothing is started.
TEST(SpawnHeld, StartsNothingWhileTheKernelReapsChildren)
{
    const struct {
        const char* name;
        void (*handler)(int);
        int flags;
    } dispositions[] = {{"SIGCHLD ignored", SIG_IGN, 0}, {"SA_NOCLDWAIT", SIG_DFL, SA_NOCLDWAIT}};
    for (const auto& d : dispositions) {
        SCOPED_TRACE(d.name);
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        struct sigaction reaping{};
        reaping.sa_handler = d.handler;
        reaping.sa_flags = d.flags;
        struct sigaction before{};
        ASSERT_EQ(::sigaction(SIGCHLD, &reaping, &before), 0);
        const HeldChild child = startReader(ends[1]);
        ASSERT_EQ(::sigaction(SIGCHLD, &before, nullptr), 0);
        ::close(ends[1]);

        EXPECT_FALSE(child.held());
        EXPECT_EQ(child.pid, -1);
        char byte = 0;
        EXPECT_EQ(::recv(ends[0], &byte, 1, MSG_DONTWAIT), 0) << "a child was started";
        ::close(ends[0]);
        if (child.held())
            ::close(child.pidfd);
    }
}

} // namespace

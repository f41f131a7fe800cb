// A program that handles the password makes itself undumpable first: no core file holds the password,
// even when a process of its account raises its core limit and sends it SIGQUIT.
#include "platform/secret_memory.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(ProcessUndumpable, AProcessThatCalledItIsNotDumpable)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(platform::makeProcessUndumpable() && ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0 ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The real askpass program, waiting for its answer with the password's buffer ready, is sent SIGQUIT
// with its core limit raised (prlimit, as a process of its account may): it ends without a core file.
TEST(ProcessUndumpable, TheAskpassProgramLeavesNoCoreFile)
{
    QFile pattern(QStringLiteral("/proc/sys/kernel/core_pattern"));
    ASSERT_TRUE(pattern.open(QIODevice::ReadOnly));
    if (pattern.readAll().startsWith('|'))
        GTEST_SKIP() << "core files go to a program here, not to the working folder";
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray socketPath = QFile::encodeName(folder.filePath(QStringLiteral("socket")));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);

    const QByteArray environment = "VELMO_ASKPASS_SOCKET=" + socketPath;
    char program[] = VELMO_BUNDLE_DIR "/Contents/MacOS/VelmoAskpass";
    char* argv[] = {program, nullptr};
    char* envp[] = {const_cast<char*>(environment.constData()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, QFile::encodeName(folder.path()).constData());
    pid_t askpass = -1;
    ASSERT_EQ(::posix_spawn(&askpass, program, &actions, nullptr, argv, envp), 0);
    posix_spawn_file_actions_destroy(&actions);
    // It has connected: it is past its start, and waits for the channel.
    const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    EXPECT_GE(connection, 0);

    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    EXPECT_EQ(::prlimit(askpass, RLIMIT_CORE, &unlimited, nullptr), 0);
    ASSERT_EQ(::kill(askpass, SIGQUIT), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(askpass, &status, 0), askpass);
    ::close(connection);
    ::close(listener);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGQUIT);
    EXPECT_FALSE(WCOREDUMP(status)) << "the askpass program dumped core";
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("core*")}, QDir::Files), QStringList());
}

} // namespace

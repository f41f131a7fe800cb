// The bundle installed for a machine (cmake --install, as root): Velmo, its password prompt and its
// askpass program can be run by every account and read by root alone, so that from their exec on no
// process of another account, the administrator's included, can trace them.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <grp.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An account that is not root: the kernel's overflow user, so that no account is made.
constexpr uid_t kAccount = 65534;

// Run as kAccount: starts program under a trace of its own, lets it go stopped at its first instruction
// and detaches, then attaches to it as a tracer of the same account would. True when the attach held.
bool accountAttachesFromExec(const QByteArray& program)
{
    const pid_t account = ::fork();
    if (account == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kAccount, kAccount, kAccount) != 0
            || ::setresuid(kAccount, kAccount, kAccount) != 0)
            ::_exit(2);
        const pid_t started = ::fork();
        if (started == 0) {
            ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
            char* argv[] = {const_cast<char*>(program.constData()), nullptr};
            ::execv(program.constData(), argv);
            ::_exit(127);
        }
        int status = 0;
        // Stopped at the exec, before the loader's first instruction; it stays stopped once let go.
        if (::waitpid(started, &status, 0) != started || !WIFSTOPPED(status)
            || ::ptrace(PTRACE_DETACH, started, nullptr, reinterpret_cast<void*>(SIGSTOP)) != 0
            || ::waitpid(started, &status, WUNTRACED) != started || !WIFSTOPPED(status))
            ::_exit(2);
        const bool attached = ::ptrace(PTRACE_ATTACH, started, nullptr, nullptr) == 0;
        ::kill(started, SIGKILL);
        ::waitpid(started, nullptr, 0);
        ::_exit(attached ? 1 : 0);
    }
    int status = 0;
    if (::waitpid(account, &status, 0) != account || !WIFEXITED(status) || WEXITSTATUS(status) == 2)
        ADD_FAILURE() << "the account could not start " << program.constData();
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

TEST(BundleInstall, TheProgramsThatHandleThePasswordCannotBeTracedByAnAccountFromTheirExec)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "installs for a machine as root";
    QTemporaryDir prefix(QStringLiteral("/tmp/velmo-install-XXXXXX"));
    ASSERT_TRUE(prefix.isValid());
    ASSERT_TRUE(QFile::setPermissions(prefix.path(), QFileDevice::Permissions(0x7755)));
    QProcess install;
    install.start(QStringLiteral(VELMO_CMAKE),
                  {QStringLiteral("--install"), QStringLiteral(VELMO_BUILD_DIR), QStringLiteral("--prefix"),
                   prefix.path(), QStringLiteral("--component"), QStringLiteral("bundle")});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().constData();

    const QString programs = prefix.filePath(QStringLiteral("Velmo.app/Contents/MacOS/"));
    for (const char* name : {"Velmo", "VelmoPasswordPrompt", "VelmoAskpass"}) {
        SCOPED_TRACE(name);
        const QByteArray program = QFile::encodeName(programs + QLatin1String(name));
        struct stat installed{};
        ASSERT_EQ(::stat(program.constData(), &installed), 0);
        EXPECT_EQ(installed.st_uid, 0u);
        EXPECT_EQ(installed.st_mode & 07777, 0711u);
        EXPECT_FALSE(accountAttachesFromExec(program)) << "the account traced it from its exec";
    }

    // The same program, readable, is traced: the probe finds what it looks for.
    const QString readable = prefix.filePath(QStringLiteral("readable"));
    ASSERT_TRUE(QFile::copy(programs + QStringLiteral("VelmoAskpass"), readable));
    ASSERT_TRUE(QFile::setPermissions(readable, QFileDevice::Permissions(0x7555)));
    EXPECT_TRUE(accountAttachesFromExec(QFile::encodeName(readable)));
}

} // namespace

// The channel that hands sudo's askpass program the password: it answers only a child of the sudo run
// it was opened for, once, from a folder no other account can enter, through the real VelmoAskpass;
// and only the process that made the connection, not whoever holds its PID number later.
#include "platform/askpass_channel.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::AskpassChannel;

bool connectTo(int socket, const QByteArray& socketPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    return ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// Everything the channel sends on a connected socket until it closes it; closes the socket.
QByteArray answerOn(int intruder)
{
    // A guard against a channel that never answers, not a measure of speed.
    const timeval guard{30, 0};
    ::setsockopt(intruder, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
    QByteArray got;
    char block[64];
    ssize_t n;
    while ((n = ::read(intruder, block, sizeof block)) > 0)
        got.append(block, n);
    if (n < 0)
        got += "no end";
    ::close(intruder);
    return got;
}

// Connects to the socket as a process that is not the sudo run's child, and returns what it is sent.
QByteArray answerToAnIntruder(const QByteArray& socketPath)
{
    const int intruder = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (!connectTo(intruder, socketPath)) {
        ::close(intruder);
        return "not connected";
    }
    return answerOn(intruder);
}

// A stand-in sudo forked from this process, whose one child (its askpass program, as it were) is given
// the PID `wanted` through the kernel's PID counter: the counter is set to the PID before it and the
// child forked at once. Both wait until the object goes. Forked copies of a threaded process: only
// async-signal-safe calls in them.
class SudoWithChildAt {
public:
    explicit SudoWithChildAt(pid_t wanted)
    {
        int control[2], report[2];
        if (::pipe2(control, O_CLOEXEC) != 0 || ::pipe2(report, O_CLOEXEC) != 0)
            return;
        m_sudo = ::fork();
        if (m_sudo == 0) {
            ::close(control[1]);
            char text[16];
            int at = sizeof text;
            for (long n = long(wanted) - 1; at > 0 && (n > 0 || at == int(sizeof text)); n /= 10)
                text[--at] = char('0' + n % 10);
            const int counter = ::open("/proc/sys/kernel/ns_last_pid", O_WRONLY | O_CLOEXEC);
            if (counter >= 0 && ::write(counter, text + at, size_t(int(sizeof text) - at)) > 0) {
                const pid_t child = ::fork();
                if (child == 0) {
                    char end;
                    while (::read(control[0], &end, 1) > 0) {
                    }
                    ::_exit(0);
                }
                ::write(report[1], &child, sizeof child);
            }
            char end;
            while (::read(control[0], &end, 1) > 0) {
            }
            ::wait(nullptr);
            ::_exit(0);
        }
        ::close(control[0]);
        ::close(report[1]);
        m_control = control[1];
        if (m_sudo < 0 || ::read(report[0], &m_child, sizeof m_child) != sizeof m_child)
            m_child = -1;
        ::close(report[0]);
    }
    ~SudoWithChildAt()
    {
        ::close(m_control);
        if (m_sudo > 0)
            ::waitpid(m_sudo, nullptr, 0);
    }
    pid_t sudo() const { return m_sudo; }
    pid_t child() const { return m_child; }

private:
    pid_t m_sudo = -1;
    pid_t m_child = -1;
    int m_control = -1;
};

TEST(AskpassChannel, AnswersOnlyTheAskpassProgramOfItsSudoRunAndOnlyOnce)
{
    const QByteArray password = "Admin pw 'x' \"$HOME\"";
    std::unique_ptr<AskpassChannel> channel = AskpassChannel::open(password);
    ASSERT_TRUE(channel);
    const QByteArray socketPath = channel->socketPath();
    struct stat folder{};
    ASSERT_EQ(::stat(QFileInfo(QFile::decodeName(socketPath)).path().toLocal8Bit().constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u) << "no other account may reach the socket";

    // Stands in for sudo: once told, it runs the askpass program twice, as sudo would after a refusal.
    QProcess sudo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELMO_ASKPASS_SOCKET"), QFile::decodeName(socketPath));
    environment.insert(QStringLiteral("ASKPASS"), QStringLiteral(VELMO_BUNDLE_DIR "/Contents/MacOS/VelmoAskpass"));
    sudo.setProcessEnvironment(environment);
    sudo.start(QStringLiteral("/bin/sh"),
               {QStringLiteral("-c"), QStringLiteral("read go; \"$ASKPASS\"; echo \"first $?\"; \"$ASKPASS\"; echo \"second $?\"")});
    ASSERT_TRUE(sudo.waitForStarted());
    AskpassChannel::serve(std::move(channel), pid_t(sudo.processId()));

    // Same account, but not a child of the sudo run: closed on without a byte, and the channel serves on.
    EXPECT_EQ(answerToAnIntruder(socketPath), QByteArray());

    sudo.write("go\n");
    sudo.closeWriteChannel();
    ASSERT_TRUE(sudo.waitForFinished(60000));
    EXPECT_EQ(sudo.readAllStandardOutput(), password + "\nfirst 0\nsecond 1\n");
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(socketPath))) << "the socket is gone once it has answered";
}

TEST(AskpassChannel, AConnectionWhoseMakerHasExitedGetsNothingThoughItsPidNowNamesAChildOfTheSudo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to set the kernel's PID counter";
    std::unique_ptr<AskpassChannel> channel = AskpassChannel::open("Admin pw");
    ASSERT_TRUE(channel);

    // The maker connects a socket this process holds on to, and exits before the channel serves: its
    // connection waits in the queue with the maker's PID.
    const int held = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const pid_t maker = ::fork();
    if (maker == 0)
        ::_exit(connectTo(held, channel->socketPath()) ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(maker, &status, 0), maker);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The maker's PID goes to a child of the sudo run. Another process of the machine may take the
    // PID first; then the counter is set again (the missed pair goes first: a pair forked while it
    // lives would hold its control pipe open).
    std::unique_ptr<SudoWithChildAt> sudo;
    for (int attempt = 0; attempt < 100 && !(sudo && sudo->child() == maker); ++attempt) {
        sudo.reset();
        sudo = std::make_unique<SudoWithChildAt>(maker);
    }
    ASSERT_EQ(sudo->child(), maker) << "the PID was never given again";

    AskpassChannel::serve(std::move(channel), sudo->sudo());
    EXPECT_EQ(answerOn(held), QByteArray()) << "the password went to a process that is not sudo's child";
}

} // namespace

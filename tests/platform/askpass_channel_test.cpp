// The channel that hands sudo's askpass program the password: it answers only a child of the sudo run
// it was served to, once, from a folder no other account can enter, through the real VelmoAskpass;
// only the process that made the connection, not whoever holds its PID number later, whether the
// kernel names the maker by a pidfd or the maker must answer on the connection itself; and only while
// the very sudo it was served to lives, not whoever is given that sudo's PID once it is reaped.
#include "platform/askpass_channel.h"
#include "platform/askpass_protocol.h"
#include "platform/child_process.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::AskpassChannel;
using platform::HeldChild;

// A child of this process held by a pidfd, as the authorization holds sudo.
HeldChild held(pid_t child)
{
    return HeldChild{child, platform::pidfdOfChild(child)};
}

bool connectTo(int socket, const QByteArray& socketPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    return ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// Everything the channel sends on a connected socket until it closes it, its question answered as the
// askpass program would (and left out); closes the socket.
QByteArray answerOn(int intruder)
{
    // A guard against a channel that never answers, not a measure of speed.
    const timeval guard{30, 0};
    ::setsockopt(intruder, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
    QByteArray got;
    char block[64];
    ssize_t n;
    while ((n = ::read(intruder, block, sizeof block)) > 0) {
        got.append(block, n);
        if (got == QByteArray(1, platform::askpass_protocol::kQuestion)) {
            got.clear();
            ::write(intruder, &platform::askpass_protocol::kAnswer, 1);
        }
    }
    // A connection still waiting when the channel goes is reset: it was sent nothing.
    if (n < 0 && errno != ECONNRESET)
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

// Sets the kernel's PID counter so that the next process made gets the PID after `last` (needs root).
bool setLastPid(long last)
{
    char text[16];
    int at = sizeof text;
    for (long n = last; at > 0 && (n > 0 || at == int(sizeof text)); n /= 10)
        text[--at] = char('0' + n % 10);
    const int counter = ::open("/proc/sys/kernel/ns_last_pid", O_WRONLY | O_CLOEXEC);
    const bool set = counter >= 0 && ::write(counter, text + at, size_t(int(sizeof text) - at)) > 0;
    if (counter >= 0)
        ::close(counter);
    return set;
}

// A stand-in sudo forked from this process with one child (its askpass program, as it were), both
// waiting until the object goes. The stand-in may be given the PID `sudoPid` and the child the PID
// `childPid` through the kernel's PID counter (the counter is set to the PID before it and the process
// forked at once; another process of the machine may take it first: see sudo() and child()). The child
// holds no descriptor of this process above standard error, or first connects `held` (a socket this
// process holds too) to `socketPath`, and then exits, not reaped by the stand-in until the object goes,
// or lives on. Forked copies of a threaded process: only async-signal-safe calls in them.
class StandInSudo {
public:
    enum class Child { HoldsNothing, ConnectsAndExits, ConnectsAndLives };

    StandInSudo(Child what, pid_t sudoPid = 0, pid_t childPid = 0, int held = -1, const QByteArray& socketPath = {})
    {
        start(what, sudoPid, childPid, held, socketPath);
    }
    ~StandInSudo()
    {
        ::close(m_control);
        if (m_sudo > 0)
            ::waitpid(m_sudo, nullptr, 0);
    }
    pid_t sudo() const { return m_sudo; }
    pid_t child() const { return m_child; }

private:
    void start(Child what, pid_t sudoPid, pid_t childPid, int held, const QByteArray& socketPath)
    {
        int control[2], report[2];
        if (::pipe2(control, O_CLOEXEC) != 0 || ::pipe2(report, O_CLOEXEC) != 0)
            return;
        if (sudoPid > 0 && !setLastPid(sudoPid - 1))
            return;
        m_sudo = ::fork();
        if (m_sudo == 0) {
            // It keeps only its control pipe (3), the report pipe (4) and the socket to connect (5):
            // nothing of this process, the channel's socket above all, stays open in it.
            const int kept[3] = {::fcntl(control[0], F_DUPFD, 100), ::fcntl(report[1], F_DUPFD, 100),
                                 held >= 0 ? ::fcntl(held, F_DUPFD, 100) : ::open("/dev/null", O_RDONLY)};
            for (int at = 0; at < 3; ++at)
                ::dup2(kept[at], 3 + at);
            ::close_range(6, ~0u, 0);
            // A stand-in that missed its PID connects nothing: it is only waited for.
            if (sudoPid > 0 && ::getpid() != sudoPid)
                what = Child::HoldsNothing;
            if (childPid > 0 && !setLastPid(childPid - 1))
                ::_exit(1);
            const pid_t child = ::fork();
            if (child == 0 && what != Child::HoldsNothing && !connectTo(5, socketPath))
                ::_exit(1);
            if (child == 0 && what == Child::ConnectsAndExits)
                ::_exit(0);
            if (child == 0) {
                // It tells its PID once it holds nothing else but the connection it made, if it lives on.
                if (what != Child::ConnectsAndLives)
                    ::close(5);
                const pid_t self = ::getpid();
                ::write(4, &self, sizeof self);
                ::close(4);
                char end;
                while (::read(3, &end, 1) > 0) {
                }
                ::_exit(0);
            }
            // The connecting child has exited (not reaped: its PID still names it) before it is told.
            siginfo_t exited;
            if (what == Child::ConnectsAndExits && ::waitid(P_PID, id_t(child), &exited, WEXITED | WNOWAIT) == 0)
                ::write(4, &child, sizeof child);
            // Only the child holds the report pipe now: one that ends without a word ends the read.
            ::close(4);
            ::close(5);
            char end;
            while (::read(3, &end, 1) > 0) {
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

    pid_t m_sudo = -1;
    pid_t m_child = -1;
    int m_control = -1;
};

// A stand-in sudo made again until the kernel gave the PIDs asked for: another process of the machine
// may take one first. The missed pair goes first: a pair forked while it lives would hold its control
// pipe open.
std::unique_ptr<StandInSudo> standInGiven(StandInSudo::Child what, pid_t sudoPid, pid_t childPid, int held = -1,
                                          const QByteArray& socketPath = {})
{
    std::unique_ptr<StandInSudo> standIn;
    for (int attempt = 0; attempt < 100; ++attempt) {
        standIn.reset();
        standIn = std::make_unique<StandInSudo>(what, sudoPid, childPid, held, socketPath);
        if ((sudoPid == 0 || standIn->sudo() == sudoPid) && (childPid == 0 || standIn->child() == childPid))
            break;
    }
    return standIn;
}

using MakerCheck = AskpassChannel::MakerCheck;

// Each road the channel may take to know the maker of a connection: the test is run on each one this
// kernel allows (both here).
class AskpassChannelRoad : public ::testing::TestWithParam<MakerCheck> {
protected:
    void SetUp() override
    {
        if (GetParam() == MakerCheck::PeerPidfd && AskpassChannel::kernelMakerCheck() != MakerCheck::PeerPidfd)
            GTEST_SKIP() << "the kernel has no pidfd of a socket's peer";
    }

    // A channel of this road with a short password.
    std::unique_ptr<AskpassChannel> openChannel() const { return AskpassChannel::open("Admin pw", GetParam()); }
};

// The same, for the cases that set the kernel's PID counter.
class AskpassChannelRoadAsRoot : public AskpassChannelRoad {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to set the kernel's PID counter";
        AskpassChannelRoad::SetUp();
    }
};

TEST_P(AskpassChannelRoad, AnswersOnlyTheAskpassProgramOfItsSudoRunAndOnlyOnce)
{
    const QByteArray password = "Admin pw 'x' \"$HOME\"";
    std::unique_ptr<AskpassChannel> channel = AskpassChannel::open(password.toStdString(), GetParam());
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
    AskpassChannel::serve(std::move(channel), held(pid_t(sudo.processId())));

    // Same account, but not a child of the sudo run: closed on without a byte, and the channel serves on.
    EXPECT_EQ(answerToAnIntruder(socketPath), QByteArray());

    sudo.write("go\n");
    sudo.closeWriteChannel();
    ASSERT_TRUE(sudo.waitForFinished(60000));
    EXPECT_EQ(sudo.readAllStandardOutput(), password + "\nfirst 0\nsecond 1\n");
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(socketPath))) << "the socket is gone once it has answered";
}

// The maker of a connection exits before the channel serves, and its connection waits in the queue with
// the maker's PID, now held by this process alone. The PID names a child of the sudo run: a fresh one
// it was given to again, or the maker itself, a child of sudo that handed the connection on and
// exited, not yet reaped.
TEST_P(AskpassChannelRoadAsRoot, AConnectionWhoseMakerHasExitedGetsNothingThoughItsPidNamesAChildOfTheSudo)
{
    for (const bool pidGivenAgain : {true, false}) {
        SCOPED_TRACE(pidGivenAgain ? "the PID given to a fresh child" : "the maker a child of sudo");
        std::unique_ptr<AskpassChannel> channel = openChannel();
        ASSERT_TRUE(channel);
        int held = -1;
        std::unique_ptr<StandInSudo> sudo;
        if (pidGivenAgain) {
            // A process of another test may take the reaped PID first and keep it: then another maker
            // (a few at most: each connection waits in the socket's short queue).
            pid_t maker = -1;
            for (int attempt = 0; attempt < 3 && !(sudo && sudo->child() == maker); ++attempt) {
                sudo.reset();
                if (held >= 0)
                    ::close(held);
                held = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                maker = ::fork();
                if (maker == 0)
                    ::_exit(connectTo(held, channel->socketPath()) ? 0 : 1);
                int status = 0;
                ASSERT_EQ(::waitpid(maker, &status, 0), maker);
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                sudo = standInGiven(StandInSudo::Child::HoldsNothing, 0, maker);
            }
            ASSERT_EQ(sudo->child(), maker) << "the PID was never given again";
        } else {
            held = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sudo = std::make_unique<StandInSudo>(StandInSudo::Child::ConnectsAndExits, 0, 0, held, channel->socketPath());
            ASSERT_GT(sudo->child(), 0);
        }
        AskpassChannel::serve(std::move(channel), ::held(sudo->sudo()));
        EXPECT_EQ(answerOn(held), QByteArray()) << "the password went to a process that is not sudo's child";
    }
}

// The sudo the channel was served to has ended and been reaped, and its PID is given to a process of
// an attacker whose child connects: it gets nothing, whether the channel holds the reaped sudo by its
// pidfd or was given no pidfd at all (none could be had when sudo was started).
TEST_P(AskpassChannelRoadAsRoot, AChildOfAProcessGivenAReapedSudosPidGetsNothing)
{
    for (const bool heldByPidfd : {true, false}) {
        SCOPED_TRACE(heldByPidfd ? "sudo held by its pidfd" : "no pidfd of sudo");
        std::unique_ptr<AskpassChannel> channel = openChannel();
        ASSERT_TRUE(channel);
        const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        HeldChild sudo;
        std::unique_ptr<StandInSudo> attacker;
        // A process of another test may take the reaped PID first and keep it: then another sudo is
        // reaped. A stand-in that missed its PID connected nothing.
        for (int attempt = 0; attempt < 20 && !(attacker && attacker->sudo() == sudo.pid); ++attempt) {
            attacker.reset();
            platform::closeFd(sudo.pidfd);
            const pid_t reaped = ::fork();
            if (reaped == 0)
                ::_exit(0);
            sudo = held(reaped);
            ASSERT_TRUE(sudo.held());
            ASSERT_EQ(::waitpid(reaped, nullptr, 0), reaped);
            attacker = standInGiven(StandInSudo::Child::ConnectsAndLives, reaped, 0, connection, channel->socketPath());
        }
        ASSERT_EQ(attacker->sudo(), sudo.pid) << "the PID was never given again";
        if (!heldByPidfd)
            platform::closeFd(sudo.pidfd);
        ASSERT_GT(attacker->child(), 0);
        AskpassChannel::serve(std::move(channel), sudo);
        EXPECT_EQ(answerOn(connection), QByteArray()) << "the password went to a child of another process";
    }
}

// Each road the channel may take to know the maker of a connection.
const auto kRoads = ::testing::Values(MakerCheck::PeerPidfd, MakerCheck::PeerEndHolder);

std::string roadName(const ::testing::TestParamInfo<MakerCheck>& info)
{
    return info.param == MakerCheck::PeerPidfd ? "PeerPidfd" : "PeerEndHolder";
}

INSTANTIATE_TEST_SUITE_P(Roads, AskpassChannelRoad, kRoads, roadName);
INSTANTIATE_TEST_SUITE_P(Roads, AskpassChannelRoadAsRoot, kRoads, roadName);

} // namespace

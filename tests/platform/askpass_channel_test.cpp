// The channel that hands sudo's askpass program the password: it answers only a child of the sudo run
// it was opened for, once, from a folder no other account can enter, through the real VelmoAskpass.
#include "platform/askpass_channel.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using platform::AskpassChannel;

// Connects to the socket as a process that is not the sudo run's child, and returns what it is sent.
QByteArray answerToAnIntruder(const QByteArray& socketPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    const int intruder = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(intruder, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(intruder);
        return "not connected";
    }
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

} // namespace

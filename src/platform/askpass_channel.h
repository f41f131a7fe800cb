#pragma once
// The channel on which sudo gets the administrator's password: never the privileged command's input.
//
// sudo runs its askpass program (VelmoAskpass) as the user, with only standard input, output and error
// open, and standard input is the command's. So the password cannot ride on an inherited descriptor;
// it waits behind a Unix socket in a fresh folder that only this account can enter (mode 0700). The
// askpass program finds the socket through its environment, which sudo hands on from its own. The
// socket answers once, and only the process that made the connection, of this account, while it is a
// child of the very sudo process the channel was served to; anyone else is closed on without a byte
// (the command sudo starts runs as root, so it is refused as well). A PID may name another process by
// the time it is looked at, so both ends are held by pidfds: sudo by the one taken when it was
// started, the maker by the kernel's pidfd of the socket's peer (SO_PEERPIDFD, Linux 6.5), or else by
// a pidfd of the process the PID names (pidfd_open, Linux 5.3); and the maker must answer a question
// on the connection itself (askpass_protocol.h). A kernel with neither gets no channel, and a channel
// without a pidfd of sudo answers nobody. A rule that needs no password never runs the askpass program, and the
// password then goes nowhere.

#include "platform/child_process.h"
#include "platform/secret_memory.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <string_view>

namespace platform {

class AskpassChannel {
public:
    // How the channel knows the process it answers made the connection, whatever its PID names later.
    enum class MakerCheck {
        // The kernel's pidfd of the socket's peer: that very process.
        PeerPidfd,
        // A pidfd of the process the PID names now, which must itself answer on the connection.
        PeerEndHolder,
    };
    // The check this kernel allows, the first of the above it can do; none when it can do neither.
    static std::optional<MakerCheck> kernelMakerCheck();

    // Opens the socket (listening) in a fresh private folder, holding a copy of password; null when it
    // cannot be made, or when the kernel allows no check of the maker.
    static std::unique_ptr<AskpassChannel> open(std::string_view password);
    // As above with the given check (the tests take each road); null when the kernel cannot do it.
    static std::unique_ptr<AskpassChannel> open(std::string_view password, MakerCheck check);
    // Removes the socket and its folder and wipes the password.
    ~AskpassChannel();

    AskpassChannel(const AskpassChannel&) = delete;
    AskpassChannel& operator=(const AskpassChannel&) = delete;

    // Where the askpass program connects (VELMO_ASKPASS_SOCKET).
    const QByteArray& socketPath() const { return m_socketPath; }

    // Answers the askpass program of sudo, held by a pidfd since it was started (spawnHeld; the channel
    // takes the pidfd over), once, in a thread of its own that ends with the answer or when that sudo
    // has ended. The socket is gone before the answer is sent. A sudo not held is answered by nobody:
    // the channel goes at once.
    static void serve(std::unique_ptr<AskpassChannel> channel, HeldChild sudo);

private:
    AskpassChannel() = default;
    void answerAskpassOf(const HeldChild& sudo);
    bool isAskpassOf(int peer, const HeldChild& sudo) const;
    void removeSocket();

    QByteArray m_folder;
    QByteArray m_socketPath;
    // The line the askpass program prints: the password and a newline.
    SecretBytes m_answer;
    int m_listener = -1;
    MakerCheck m_makerCheck = MakerCheck::PeerPidfd;
};

} // namespace platform

#pragma once
// The channel on which sudo gets the administrator's password: never the privileged command's input.
//
// sudo runs its askpass program (VelmoAskpass) as the user, with only standard input, output and error
// open, and standard input is the command's. So the password cannot ride on an inherited descriptor;
// it waits behind a Unix socket in a fresh folder that only this account can enter (mode 0700). The
// askpass program finds the socket through its environment, which sudo hands on from its own. The
// socket answers once, and only the process that made the connection, of this account, while it is a
// child of the very sudo run the channel was opened for; anyone else is closed on without a byte (the
// command sudo starts runs as root, so it is refused as well). A PID may name another process by the
// time it is looked at, so the maker is held by a pidfd: the kernel's pidfd of the socket's peer
// (SO_PEERPIDFD, Linux 6.5), or else a pidfd of the process the PID names, which must hold the peer
// end of the connection (pidfd_open and socket diagnostics, Linux 5.3). A kernel with neither gets no
// channel. A rule that needs no password never runs the askpass program, and the password then goes
// nowhere.

#include <QByteArray>

#include <memory>
#include <optional>
#include <sys/types.h>

namespace platform {

class AskpassChannel {
public:
    // How the channel knows the process it answers made the connection, whatever its PID names later.
    enum class MakerCheck {
        // The kernel's pidfd of the socket's peer: that very process.
        PeerPidfd,
        // A pidfd of the process the PID names now, which must hold the connection's peer end.
        PeerEndHolder,
    };
    // The check this kernel allows, the first of the above it can do; none when it can do neither.
    static std::optional<MakerCheck> kernelMakerCheck();

    // Opens the socket (listening) in a fresh private folder, holding a copy of password; null when it
    // cannot be made, or when the kernel allows no check of the maker.
    static std::unique_ptr<AskpassChannel> open(const QByteArray& password);
    // As above with the given check (the tests take each road); null when the kernel cannot do it.
    static std::unique_ptr<AskpassChannel> open(const QByteArray& password, MakerCheck check);
    // Removes the socket and its folder and wipes the password.
    ~AskpassChannel();

    AskpassChannel(const AskpassChannel&) = delete;
    AskpassChannel& operator=(const AskpassChannel&) = delete;

    // Where the askpass program connects (VELMO_ASKPASS_SOCKET).
    const QByteArray& socketPath() const { return m_socketPath; }

    // Answers the askpass program of the sudo run `sudo` once, in a thread of its own that ends with the
    // answer or when that sudo has ended. The socket is gone before the answer is sent.
    static void serve(std::unique_ptr<AskpassChannel> channel, pid_t sudo);

private:
    AskpassChannel() = default;
    void answerAskpassOf(pid_t sudo);
    bool isAskpassOf(int peer, pid_t sudo) const;
    void removeSocket();

    QByteArray m_folder;
    QByteArray m_socketPath;
    QByteArray m_password;
    int m_listener = -1;
    MakerCheck m_makerCheck = MakerCheck::PeerPidfd;
};

} // namespace platform

#pragma once
// The channel on which sudo gets the administrator's password: never the privileged command's input.
//
// sudo runs its askpass program (VelmoAskpass) as the user, with only standard input, output and error
// open, and standard input is the command's. So the password cannot ride on an inherited descriptor;
// it waits behind a Unix socket in a fresh folder that only this account can enter (mode 0700). The
// askpass program finds the socket through its environment, which sudo hands on from its own. The
// socket answers once, and only the process that made the connection, of this account, while it is a
// child of the very sudo run the channel was opened for; anyone else is closed on without a byte (the
// command sudo starts runs as root, so it is refused as well). The maker is held by a pidfd of the
// socket's peer (SO_PEERPIDFD), so a maker that has exited gets nothing even when its PID now names a
// child of that sudo; a kernel without SO_PEERPIDFD (before 6.5) gets no channel at all. A rule that
// needs no password never runs the askpass program, and the password then goes nowhere.

#include <QByteArray>

#include <memory>
#include <sys/types.h>

namespace platform {

class AskpassChannel {
public:
    // Opens the socket (listening) in a fresh private folder, holding a copy of password; null when it
    // cannot be made, or when the kernel cannot name a socket's peer by a pidfd.
    static std::unique_ptr<AskpassChannel> open(const QByteArray& password);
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
};

} // namespace platform

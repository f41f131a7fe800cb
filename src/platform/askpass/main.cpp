// sudo's askpass program: sudo runs it (as the user, with only its standard descriptors) when a rule
// needs the password. It takes the password from the Velmo process that started this sudo, over the
// socket named by VELMO_ASKPASS_SOCKET (answering the channel's question first, so that it knows this
// very process holds the connection), and prints it for sudo on standard output. It never reads its
// standard input: that is the privileged command's. It is not dumpable, and the password's buffer is
// wiped before it exits.
#include "platform/askpass_protocol.h"
#include "platform/child_signal.h"
#include "platform/secret_memory.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A password line longer than this is not one Velmo sends.
constexpr size_t kLongestLine = platform::askpass_protocol::kLongestPasswordLine;

int fail(char* buffer, size_t size)
{
    platform::wipeBytes(buffer, size);
    return 1;
}

} // namespace

int main()
{
    // No core file and no tracer of the account sees the password.
    if (!platform::makeProcessUndumpable())
        return 1;
    platform::restoreDefaultChildSignal();
    char line[kLongestLine + 1];
    const char* path = std::getenv("VELMO_ASKPASS_SOCKET");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path == nullptr || *path == '\0' || std::strlen(path) >= sizeof address.sun_path)
        return 1;
    std::strcpy(address.sun_path, path);
    const int channel = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (channel < 0 || ::connect(channel, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return 1;
    // Velmo answers at once or closes; a silent channel must not hold sudo.
    const timeval limit{30, 0};
    ::setsockopt(channel, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    char question = 0;
    const char answer = platform::askpass_protocol::kAnswer;
    if (::read(channel, &question, 1) != 1 || question != platform::askpass_protocol::kQuestion
        || ::write(channel, &answer, 1) != 1)
        return 1;

    size_t length = 0;
    for (;;) {
        const ssize_t n = ::read(channel, line + length, sizeof line - length);
        if (n == 0)
            break;
        if (n < 0)
            return fail(line, sizeof line);
        length += size_t(n);
        if (length == sizeof line)
            return fail(line, sizeof line);
    }
    ::close(channel);
    // Refused (nothing sent) or cut short: sudo is told no password was given.
    if (length == 0 || line[length - 1] != '\n')
        return fail(line, sizeof line);

    size_t written = 0;
    while (written < length) {
        const ssize_t n = ::write(STDOUT_FILENO, line + written, length - written);
        if (n <= 0)
            return fail(line, sizeof line);
        written += size_t(n);
    }
    platform::wipeBytes(line, sizeof line);
    return 0;
}

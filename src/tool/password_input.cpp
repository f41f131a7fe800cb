/*
 * Takes one line from standard input under a single deadline and, as a separate step, judges
 * whether that text can serve as a password. The reader only tells how the reading ended: an empty
 * line still comes back as Line, and passwordProblem is what turns it down.
 */
#include "password_input.h"

#include <cerrno>
#include <poll.h>
#include <time.h>
#include <unistd.h>

namespace tool {

namespace {

long long nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

} // namespace

PasswordRead readPasswordLine(std::string& password, int timeoutMs, size_t maxLength)
{
    password.clear();
    // Fixed once on the monotonic clock, so interrupted polls and slowly arriving bytes do not
    // extend the wait.
    const long long deadline = nowMs() + timeoutMs;
    bool sawAnything = false;
    // One byte at a time, so that nothing after the line is taken from the input.
    for (;;) {
        const long long left = deadline - nowMs();
        if (left <= 0)
            return PasswordRead::Missing;
        pollfd waiting{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return PasswordRead::Missing;
        char c;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            // The input ended: a last line without its line end still counts.
            return sawAnything ? PasswordRead::Line : PasswordRead::Missing;
        sawAnything = true;
        if (c == '\n')
            break;
        password += c;
        // Tested after the byte is added: with a limit of 4096, the 4097th byte ends the read and
        // stays in password.
        if (password.size() > maxLength)
            return PasswordRead::TooLong;
    }
    // Drops one carriage return, so a line ended by CR LF gives the same password as one ended by
    // LF.
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    return PasswordRead::Line;
}

std::string passwordProblem(const std::string& password)
{
    if (password.empty())
        return "the password is empty";
    if (password.find('\0') != std::string::npos)
        return "the password holds a NUL byte";
    // A line of 300 bytes passes the reader's default limit and is refused here.
    if (password.size() > kMaxPasswordBytes)
        return "the password is longer than " + std::to_string(kMaxPasswordBytes) + " bytes";
    return {};
}

} // namespace tool

#include "output_relay.h"

#include "tool_log.h"

#include <cerrno>
#include <unistd.h>

namespace tool {

void writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return; // the reader has gone; nothing can be delivered any more
        }
        done += size_t(n);
    }
}

void OutputRelay::add(const char* data, size_t size)
{
    m_pending.append(data, size);
    const size_t lastLineEnd = m_pending.rfind('\n');
    if (lastLineEnd == std::string::npos)
        return;
    relay(m_pending.substr(0, lastLineEnd));
    m_pending.erase(0, lastLineEnd + 1);
}

void OutputRelay::finish()
{
    if (m_pending.empty())
        return;
    relay(m_pending);
    m_pending.clear();
}

void OutputRelay::relay(const std::string& piece)
{
    // Each piece is followed by one line end: the line end that closed its last line.
    const std::string written = piece + '\n';
    writeAll(STDOUT_FILENO, written);
    m_relayed += written;
    logLine(piece);
}

} // namespace tool

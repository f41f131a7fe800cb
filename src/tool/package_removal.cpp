#include "package_removal.h"

#include "host_root.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <unistd.h>

namespace tool {

namespace {

// Collects output lines and hands them to the relay in pieces: when a piece has grown large, or some
// time after the last one, so that a reader still sees the walk move.
class BatchedLines {
public:
    explicit BatchedLines(OutputRelay& relay) : m_relay(relay) {}
    ~BatchedLines() { flush(); }

    void add(const std::string& line)
    {
        m_pending += line;
        m_pending += '\n';
        if (m_pending.size() >= kLargePiece || (++m_sinceClock % 64 == 0 && dueByTime()))
            flush();
    }

    void flush()
    {
        if (!m_pending.empty())
            m_relay.add(m_pending.data(), m_pending.size());
        m_pending.clear();
        m_lastFlush = Clock::now();
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr size_t kLargePiece = 64 * 1024;

    bool dueByTime() const { return Clock::now() - m_lastFlush >= std::chrono::milliseconds(50); }

    OutputRelay& m_relay;
    std::string m_pending;
    unsigned m_sinceClock = 0;
    Clock::time_point m_lastFlush = Clock::now();
};

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// An entry is taken for a file first: unlink refuses a real folder (EISDIR), which is then removed
// as a folder when empty. A link is removed as a file even when it points at a folder.
void removeEntry(const std::string& root, const std::string& entry, BatchedLines& out)
{
    const std::string target = root + '/' + entry;
    if (::unlink(target.c_str()) == 0) {
        out.add("FILE:/" + entry);
        return;
    }
    if (errno != EISDIR) {
        const int failure = errno;
        out.add("FILE:/" + entry);
        out.add(hostPath("/bin/rm") + ": cannot remove '" + target + "': " + std::strerror(failure));
        return;
    }
    out.add("DIR:/" + entry);
    // A folder that still holds something (not the package's, or not removed) stays.
    if (::rmdir(target.c_str()) != 0 && errno != ENOTEMPTY && errno != EEXIST)
        out.add(hostPath("/bin/rmdir") + ": failed to remove '" + target + "': " + std::strerror(errno));
}

} // namespace

int removePackage(const CommandPlan& plan, OutputRelay& relay)
{
    std::string listing;
    const int listed = runInTurn({plan.commands[0]}, [&listing](const char* data, size_t size) { listing.append(data, size); });
    std::vector<std::string> entries;
    if (listed == 0)
        entries = linesOf(listing);
    else
        relay.add(listing.data(), listing.size()); // pkgutil's own message, such as "No receipt for ..."

    {
        BatchedLines out(relay);
        out.add("LINES:" + std::to_string(entries.size()));
        out.flush();
        const std::string root = hostRoot();
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
            removeEntry(root, *entry, out);
    }
    return runInTurn({plan.commands[1]}, [&relay](const char* data, size_t size) { relay.add(data, size); });
}

} // namespace tool

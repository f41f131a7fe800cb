#include "package_removal.h"

#include "file_removal.h"
#include "folder_walk.h"
#include "host_root.h"
#include "platform/shown_text.h"
#include "test_seam.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tool {

namespace {

// Collects output lines and hands them to the relay in pieces: when a piece has grown large, or some
// time after the last one, so that a reader still sees the walk move.
class BatchedLines {
public:
    explicit BatchedLines(OutputRelay& relay) : m_relay(relay) {}
    ~BatchedLines() { flush(); }

    void add(const std::string& line) { addLine(line + '\n'); }

    // A line with its line end.
    void addLine(const std::string& line)
    {
        m_pending += line;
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

// A receipt's entry as the walk takes it: a path relative to the install prefix, each step a real
// name (no empty step, no "." or ".."), so that the walk cannot climb out of the prefix.
bool isRelativeEntry(const std::string& entry)
{
    if (entry.empty() || entry.front() == '/' || entry.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    for (;;) {
        const size_t end = entry.find('/', start);
        const std::string step = entry.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (step.empty() || step == "." || step == "..")
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

// Removes the entries below the install prefix, each through its own folder opened step by step
// without following links (folder_walk.h): a link anywhere on an entry's way, put there by the
// package or by anyone, stops that entry instead of leading the removal elsewhere.
class PrefixWalk {
public:
    explicit PrefixWalk(BatchedLines& out) : m_out(out), m_prefix(openHostRoot()), m_shownPrefix(hostRoot()) {}

    // An entry is taken for a file first: unlinking refuses a real folder (EISDIR), which is then
    // removed as a folder when empty. A link is removed as a file even when it points at a folder.
    void remove(const std::string& entry)
    {
        const std::string shown = m_shownPrefix + '/' + entry;
        const size_t slash = entry.rfind('/');
        const std::string name = slash == std::string::npos ? entry : entry.substr(slash + 1);
        const int folder = folderOf(slash == std::string::npos ? std::string() : entry.substr(0, slash));
        if (folder < 0) {
            const int failure = errno;
            m_out.add("FILE:/" + entry);
            m_out.addLine(removalFailureLine(shown, failure));
            return;
        }
        if (::unlinkat(folder, name.c_str(), 0) == 0) {
            m_out.add("FILE:/" + entry);
            return;
        }
        if (errno != EISDIR) {
            const int failure = errno;
            m_out.add("FILE:/" + entry);
            m_out.addLine(removalFailureLine(shown, failure));
            return;
        }
        m_out.add("DIR:/" + entry);
        // A folder that still holds something (not the package's, or not removed) stays.
        if (::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOTEMPTY && errno != EEXIST)
            m_out.add(hostPath("/bin/rmdir") + ": failed to remove '" + shown + "': " + std::strerror(errno));
    }

private:
    // The folder of an entry, opened again only when it differs from the last one's (entries of one
    // folder come together in a receipt).
    int folderOf(const std::string& steps)
    {
        if (!m_prefix.valid())
            return -1;
        if (steps.empty())
            return m_prefix.get();
        if (!m_folder.valid() || steps != m_folderSteps) {
            m_folder = openFolderAt(m_prefix.get(), steps);
            m_folderSteps = steps;
            m_folderError = errno;
        }
        if (!m_folder.valid())
            errno = m_folderError;
        return m_folder.get();
    }

    BatchedLines& m_out;
    Descriptor m_prefix;
    std::string m_shownPrefix;
    Descriptor m_folder;
    std::string m_folderSteps;
    int m_folderError = 0;
};

} // namespace

std::string receiptProblem(const std::string& listing)
{
    for (const std::string& entry : linesOf(listing)) {
        if (!isRelativeEntry(entry)) {
            return "the receipt's entry " + platform::shownText(entry) + " is not a path inside its install prefix";
        }
    }
    return {};
}

int removePackage(const CommandPlan& plan, OutputRelay& relay, const std::function<int(const std::string&)>& refuse)
{
    std::string listing;
    const int listed = runInTurn({plan.commands[0]}, [&listing](const char* data, size_t size) { listing.append(data, size); });
    std::vector<std::string> entries;
    if (listed == 0) {
        // A receipt that names anything outside its prefix is not removed at all.
        if (const std::string problem = receiptProblem(listing); !problem.empty())
            return refuse("pkgDelete refuses " + plan.commands[0].argv.back() + ": " + problem);
        entries = linesOf(listing);
    } else {
        relay.add(listing.data(), listing.size()); // pkgutil's own message, such as "No receipt for ..."
    }

    {
        BatchedLines out(relay);
        out.add("LINES:" + std::to_string(entries.size()));
        out.flush();
        PrefixWalk walk(out);
        testSeam("pkgDelete-listed");
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
            walk.remove(*entry);
    }
    return runInTurn({plan.commands[1]}, [&relay](const char* data, size_t size) { relay.add(data, size); });
}

} // namespace tool

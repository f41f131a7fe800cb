/*
 * Removes a list of files in two passes: the first opens and checks the folder of each file, the
 * second unlinks each name in its held folder. A folder that fails the check ends the call with
 * status 2 before any removal, while a failed unlink gives status 1 and the remaining files are
 * still tried.
 */
#include "file_removal.h"

#include "folder_walk.h"
#include "host_root.h"
#include "platform/shown_text.h"
#include "test_seam.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tool {

namespace {

struct HeldFile {
    Descriptor folder;
    std::string name;
};

} // namespace

std::string removalFailureLine(const std::string& path, int error)
{
    return hostPath("/bin/rm") + ": cannot remove '" + path + "': " + std::strerror(error) + '\n';
}

ToolOutcome removeFiles(const std::vector<std::string>& files)
{
    ToolOutcome outcome;
    std::vector<HeldFile> held;
    for (const std::string& file : files) {
        // The path must begin with the host root and have a slash after it: with root "/r",
        // "/r/opt/a/b" gives the steps "/opt/a" and the name "b".
        const size_t slash = file.rfind('/');
        CheckedFolder checked = openCheckedFolderBelowRoot(file.substr(hostRoot().size(), slash - hostRoot().size()));
        if (!checked.problem.empty()) {
            outcome.status = 2;
            outcome.refusal = "rm refuses " + platform::shownText(file) + ": " + checked.problem;
            return outcome;
        }
        held.push_back({std::move(checked.folder), file.substr(slash + 1)});
    }
    // From here on only the folder descriptors count.
    testSeam("rm-folders-checked");
    for (size_t i = 0; i < held.size(); ++i) {
        // With flags 0 a folder is not removed, and a link is removed itself, not what it points
        // to.
        if (::unlinkat(held[i].folder.get(), held[i].name.c_str(), 0) != 0 && errno != ENOENT) {
            outcome.output += removalFailureLine(files[i], errno);
            outcome.status = 1;
        }
    }
    return outcome;
}

} // namespace tool

#pragma once
// The tool's "rm -f FILE...": Velmo's own files removed as root without acting on a path another
// process can change in between. Each file's folder is reached from the host root one step at a time
// without following links, every folder of the way root's or the calling user's and writable by
// nobody else (folder_walk.h); only when every file's folder passes is anything removed, each file
// with unlinkat in the folder descriptor held since the walk, so a folder swapped for a link after
// the walk leads the removal nowhere.
//
// It prints and ends as rm -f did: nothing for a file removed or already gone; for any other failure
// (a folder where the file should be) rm's line, and status 1.

#include "tool_outcome.h"

#include <string>
#include <vector>

namespace tool {

// rm's files, after "-f", already accepted by removalProblem (argument_policy.h).
ToolOutcome removeFiles(const std::vector<std::string>& files);

// The line rm prints when it cannot remove a file.
std::string removalFailureLine(const std::string& path, int error);

} // namespace tool

#pragma once
// The file copy of the system log that VELMO_LOG names, opened one way by Velmo and by its privileged
// tool. The copy is written only where no other account can lead the write: its folder is reached
// from "/" without following a link, every folder of the way root's or the caller's and writable by
// its owner alone (a sticky folder of root's, as /tmp, taken: there no other account can rename or
// remove what is not its own; platform/checked_folder.h); the file is a regular file of the caller's
// or root's with one name (made 0644 when missing). A link, a file another account made first, a
// FIFO or a device, a second name of a file elsewhere: none is written, so that neither another
// account's link leads lines into a file of the caller's (or, for the tool, of root's), nor does a
// FIFO without a reader block the program. Nothing is opened but a regular file, and that without
// blocking. Plain C++ over POSIX.

#include "platform/checked_folder.h"

#include <string>

#include <sys/types.h>

namespace platform {

// Why the log copy at `path` (absolute) must not be written for `caller`, or empty with `file` open
// for appending. The reason is the real one: "it is a link", "it is a FIFO", "it is owned by another
// account", "it has more than one name", or the folder of the way at fault.
std::string openLogCopy(const std::string& path, uid_t caller, Descriptor& file);

// Appends `line` (escaped, with its line end) to the log copy at `path` in one write, so that lines of
// programs logging at the same time do not interleave. When the copy must not be written the reason
// is said once in the process on standard error ("The log copy \"PATH\" is not written: REASON"), and
// the program goes on without it.
void appendToLogCopy(const std::string& path, const std::string& line, uid_t caller);

} // namespace platform

#pragma once
// The tool's "cp": one of Velmo's temporary files put in place of smb.conf or of one of Velmo's own
// launchd job files, as root, without ever acting on a path another process can change in between.
//
// The source, R/private/tmp/com.example.velmo.NAME/FILE, is taken only through descriptors: the folder
// opened from /private/tmp without following links, a folder of the calling user's (calling_user.h)
// that nobody else may enter (no group or other bits); the file opened in it without following links
// and without blocking, a regular file of the calling user or root with a single link. Its bytes are
// read from that descriptor once, checked (a job file must be exactly the job's,
// toolbox/own_job_files.h) and written; nothing reads the path again.
//
// The target is replaced atomically: its folder, opened step by step from the host root without
// following links, every folder of the way root's or the calling user's with no group or other
// write (folder_walk.h), receives a new file created
// exclusively beside the target; the file is written, flushed, given its mode and owner (smb.conf
// those of the old file, a new one 0644 root; a job file always 0644 root:wheel, as its set-up
// always gave it) and renamed over the target; then the
// folder is flushed. A reader sees the old file or the new one, never an empty or partial one, and a
// crash leaves one of the two. A target that is a link or no regular file is refused.
//
// With -v it prints "'SOURCE' -> 'TARGET'", as cp -v did.

#include "tool_outcome.h"

#include <string>
#include <vector>

namespace tool {

// cp's arguments after the word, already accepted by copyProblem (argument_policy.h). The output is
// the -v line, or the "ERROR - " line of a failed replacement.
ToolOutcome copyIntoPlace(const std::vector<std::string>& arguments);

// The largest file the tool copies: far above any smb.conf or job file, so memory stays bounded.
inline constexpr size_t kMaxCopiedBytes = 16 * 1024 * 1024;

} // namespace tool

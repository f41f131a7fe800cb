#pragma once
// What makes a file the job file of one of Velmo's own launchd jobs: an XML property list whose Label
// is the job's label and whose program (Program, or else the first of ProgramArguments) is the job's
// daemon. Velmo checks the same before it asks for the copy; the tool checks again, on the very bytes
// it installs, because a program running as the user can rewrite the temporary file in between.

#include <string>

namespace tool {

// The daemon the job of `label` must run, or an empty text for a label that is not one of Velmo's jobs.
std::string daemonOfJob(const std::string& label);

bool isJobFileFor(const std::string& contents, const std::string& label);

} // namespace tool

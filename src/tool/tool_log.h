#pragma once
// The tool's system log: every line goes to syslog as Velmo's do (platform/syslog_record.h) and, when
// VELMO_LOG names a file, is appended there as "LEVEL MESSAGE" on one line; both escaped as the tool
// shows texts (platform/shown_text.h), the copy opened as Velmo opens its own (platform/log_copy.h).
// A copy that must not be written is told once on standard error; the command runs on.

#include <string>

namespace tool {

// The level code of every line the tool logs.
constexpr int kToolLogLevel = 1001;

void logLine(const std::string& message);

} // namespace tool

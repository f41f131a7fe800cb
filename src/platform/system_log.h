#pragma once
// The system log. Messages carry the program's numeric level codes. Each goes to syslog as one record,
// escaped as platform/shown_text.h shows texts (a line break as "\n"; platform/syslog_record.h), and,
// when the environment variable VELMO_LOG names a file, is appended to that file as one line: the level
// code, a blank and the message, escaped the same way. So a message is one line in both, and no text
// in it works on a terminal or reorders what is around it. The file is opened as platform/log_copy.h
// says, for the user Velmo runs as; a copy that must not be written is said once on standard error.

#include <QString>

namespace platform {

enum LogLevel : int {
    kLogEmergency = 1000,
    kLogAlert = 1001,
    kLogCritical = 1002,
    kLogError = 1003,
    kLogWarning = 1004,
    kLogNotice = 1005,
    kLogInformation = 1006,
    kLogDebug = 1007,
};

void systemLog(int level, const QString& message);

// The form of one line in the VELMO_LOG file (without its line end).
QString systemLogLine(int level, const QString& message);

} // namespace platform

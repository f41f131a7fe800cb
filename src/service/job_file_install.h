#pragma once
// Putting a launchd job file of the program's own in place. Nothing unchecked becomes a root job:
//   1. curl, run as root with -f (an HTTP error is a failure, not a file), fetches the file into a
//      private temporary folder, never straight into /Library/LaunchDaemons;
//   2. the fetched file is accepted only as a property list whose Label is the job's and whose
//      program is the job's daemon (the web service answers some errors with an HTML page and status
//      200, so -f alone is not enough);
//   3. it is given to root:wheel, mode 644, and moved over the job file.
// After any failure the job file in place (if any) stays as it was.

#include "service/launchd_jobs.h"
#include "service/privileged_commands.h"

#include <QByteArray>
#include <QString>

namespace service {

// The job's property list: Label equals the job's label, and the program (Program, or else the first
// of ProgramArguments) is the job's daemon.
bool isJobFileFor(const QByteArray& contents, const OwnJob& job);

// The address of the job file on the maker's web service: BASE/Velmo/LABEL.plist.
QString jobFileAddress(const OwnJob& job);

// The privileged command lines, with their programs and files mapped through the host root.
QString fetchLine(const QString& url, const QString& targetFile);
QString ownershipLine(const QString& file);
QString modeLine(const QString& file);
QString moveLine(const QString& from, const QString& to);

enum class JobFileOutcome { Installed, NotFetched, Refused, NotMoved };

// Fetches, checks and places the job's file, as above. `privateFolder` is a folder only the caller
// can reach; the fetched copy is removed from it in every case.
JobFileOutcome installJobFile(PrivilegedCommands& commands, const OwnJob& job, const QString& url,
                              const QString& privateFolder);

} // namespace service

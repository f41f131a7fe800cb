#pragma once
// Putting a launchd job file of the program's own in place. Root never acts on a file another process
// can change in between:
//   1. the program fetches the file itself (the synchronous GET, with its limits); an HTTP error or a
//      failed transfer is no file;
//   2. the fetched bytes are accepted only when they are exactly the job's file
//      (toolbox/own_job_files.h): nothing but its Label and its daemon's ProgramArguments on the host
//      root's smb.conf (the web service answers some errors with an HTML page and status 200, and
//      plain http lets anyone on the network path change the file);
//   3. they are written into a file created exclusively, mode 600, in a private folder made for it
//      (/private/tmp/<identifier>.jobs.XXXXXX, mode 700);
//   4. the tool's "cp -f" puts them in place: it opens that file without following links, takes it
//      only as a regular file of the asking user with one link, checks the very bytes it installs
//      again (a program of the user could rewrite the file after step 2), and replaces the job file
//      atomically, owned root:wheel, mode 644.
// After any failure the job file in place (if any) stays as it was; the fetched file and its folder
// are removed in every case.

#include "service/launchd_jobs.h"
#include "service/privileged_commands.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace service {

// Empty when `contents` is exactly the job's file for the host root; else why not, on one line.
QString jobFileMismatch(const QByteArray& contents, const OwnJob& job);

// The address of the job file on the maker's web service: BASE/Velmo/LABEL.plist.
QString jobFileAddress(const OwnJob& job);

// "/usr/sbin/chown root:wheel FILE" (mapped through the host root), run directly with rights by the
// service reset on the job files in /Library/LaunchDaemons, a folder only root can change.
QString ownershipLine(const QString& file);

// The tool command line that puts the fetched file in place: TOOL cp -f FETCHED TARGET.
QString installLine(const QString& toolPath, const QString& fetched, const QString& target);

enum class JobFileOutcome {
    Installed,
    NotFetched,  // the web service gave no file
    Refused,     // the file fetched is not the job's
    ToolRefused, // the tool refused the line (the file as it found it, or the place it was to go)
    NotMoved,    // it could not be stored or put in place, or the rights were refused
};

struct JobFileResult {
    JobFileOutcome outcome = JobFileOutcome::NotMoved;
    // What the tool said of a line it refused or could not carry out, after "ERROR - ".
    QString toolReason;
    // Why the fetched file is not the job's (Refused).
    QString mismatch;
};

// The job file's line of a failure message, or an empty text for Installed. The tool's own reason is
// told as it gave it: only it knows why it refused.
QString jobFileProblem(const OwnJob& job, const JobFileResult& result);

// Fetches, checks and places the job's file, as above, with the tool at `toolPath`.
JobFileResult installJobFile(PrivilegedCommands& commands, const OwnJob& job, const QString& url,
                             const QString& toolPath);

} // namespace service

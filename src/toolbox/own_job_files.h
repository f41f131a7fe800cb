#pragma once
// Velmo's two launchd jobs, org.samba.smbd and org.samba.nmbd, and what makes a file exactly the job
// file of one of them. One description for everyone who makes or checks those files: Velmo checks a
// fetched file before it asks for the copy, the tool checks the very bytes it installs as root, and
// the demo web service serves its files from it. Plain C++ and pugixml, so that the tool, which links
// nothing of Velmo, compiles this same source.
//
// A job file is accepted only as an XML property list holding exactly two keys, each once:
//   Label             the job's label
//   ProgramArguments  the daemon under the host root's Mac path, "-F", "--no-process-group", for nmbd
//                     "--port=N" (N the demo host's NetBIOS port, 1 to 65535 in plain digits), and
//                     "--configfile=" + the host root's smb.conf
// Nothing else: no other key (Program, EnvironmentVariables, StandardErrorPath, UserName, ...); no
// comment, processing instruction, CDATA, character reference or stray text, nothing after </plist>
// but one line end; no attribute but
// <plist>'s version="1.0", given once; no XML declaration but one leading
// <?xml version="1.0" encoding="UTF-8"?>, written just so; no DOCTYPE but the property list's public
// one, once, before <plist> (so no entity declaration and no other DTD). So no reader of property
// lists can see in it anything but what was checked.

#include <string>
#include <vector>

namespace ownjobs {

// The configuration file both daemons are started on (a Mac path).
inline constexpr char kSmbConf[] = "/opt/local/etc/samba3/smb.conf";
// The folder of the two job files (a Mac path).
inline constexpr char kJobFolder[] = "/Library/LaunchDaemons";

struct JobDescription {
    const char* label;   // "org.samba.smbd"
    const char* program; // "/opt/local/sbin/smbd"
    bool takesPort;      // started with "--port=N" (nmbd: the demo host's NetBIOS port)
};

inline constexpr JobDescription kSmbdJob{"org.samba.smbd", "/opt/local/sbin/smbd", false};
inline constexpr JobDescription kNmbdJob{"org.samba.nmbd", "/opt/local/sbin/nmbd", true};
// The job of `label`, or nullptr for a label that is not one of Velmo's.
const JobDescription* jobOfLabel(const std::string& label);

// "/Library/LaunchDaemons/LABEL.plist"
std::string jobFilePath(const JobDescription& job);

// The words the job runs for a host root ("" or "/" for none): what Velmo's job files carry. `port` is
// used only by a job that takes one.
std::vector<std::string> programArguments(const JobDescription& job, const std::string& hostRoot, int port);

// Empty when `contents` is exactly the job file of `job` for the host root; else why not, on one line
// ("its key \"UserName\" is not one of the job's").
std::string jobFileMismatch(const std::string& contents, const JobDescription& job, const std::string& hostRoot);

} // namespace ownjobs

#include "argument_policy.h"

#include "host_root.h"
#include "name_check.h"
#include "platform/shown_text.h"
#include "toolbox/own_job_files.h"


namespace tool {

namespace {

// The prefix Velmo gives its temporary folders (toolbox/identity.h): the tool links nothing of the
// program's Qt side, so it keeps its own copy. Velmo's jobs come from their one description.
const char* const kTemporaryPrefix = "com.example.velmo.";
const char* const kOwnJobFolder = ownjobs::kJobFolder;

struct Job {
    const char* label;
    const char* folder;
    bool own; // one of Velmo's Samba jobs, which it also loads and starts
};
const Job kJobs[] = {{ownjobs::kSmbdJob.label, kOwnJobFolder, true},
                     {ownjobs::kNmbdJob.label, kOwnJobFolder, true},
                     {"com.apple.smbd", "/System/Library/LaunchDaemons", false},
                     {"com.apple.netbiosd", "/System/Library/LaunchDaemons", false},
                     {"com.apple.smbd.preferences", "/System/Library/LaunchDaemons", false}};

// The launchctl words Velmo sends through the tool, and what with: its own jobs are loaded, started,
// stopped, unloaded and removed; the system's SMB jobs are only taken down (stopped, unloaded,
// removed). Velmo asks launchctl `list` directly, not through the tool.
struct LaunchctlWord {
    const char* word;
    bool takesJobFile; // "-w JOBFILE", else "LABEL"
    bool ownJobsOnly;
};
const LaunchctlWord kLaunchctlWords[] = {{"load", true, true},    {"unload", true, false}, {"start", false, true},
                                         {"stop", false, false},  {"remove", false, false}};

std::string jobFileName(const Job& job)
{
    return std::string(job.label) + ".plist";
}

bool isOption(const std::string& argument)
{
    return !argument.empty() && argument.front() == '-';
}

bool isTemporaryFolderName(const std::string& name)
{
    const std::string prefix = kTemporaryPrefix;
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 && isPlainFileName(name);
}

bool isSmbConfName(const std::string& name)
{
    return name == "smb.conf";
}

bool isOwnJobFileName(const std::string& name)
{
    for (const Job& job : kJobs) {
        if (job.own && name == jobFileName(job))
            return true;
    }
    return false;
}

// A folder files may be in: a folder trusted as it is (the host root, the user's application data),
// the fixed steps below it, and which names fit.
struct Place {
    std::string base;
    std::string steps;
    bool (*fits)(const std::string& name);
};

Place smbConf()
{
    return {hostRoot(), "/opt/local/etc/samba3", isSmbConfName};
}
Place ownJobFiles()
{
    return {hostRoot(), kOwnJobFolder, isOwnJobFileName};
}

// The path as written: the place's folder and a name that fits it.
bool isWrittenIn(const std::string& path, const Place& place)
{
    const std::string folder = place.base + place.steps;
    const size_t slash = path.rfind('/');
    return slash != std::string::npos && slash == folder.size() && path.compare(0, slash, folder) == 0
        && place.fits(path.substr(slash + 1));
}

// R/private/tmp/com.example.velmo.NAME/FILE as written: the private folder Velmo made with mkdtemp and
// one file in it. Whose the folder and the file are, and that neither is a link, the copy checks on
// the descriptors it opens (file_copy.h).
bool isTemporaryFilePath(const std::string& path)
{
    const std::string folder = hostRoot() + "/private/tmp/";
    if (path.compare(0, folder.size(), folder) != 0)
        return false;
    const std::string below = path.substr(folder.size());
    const size_t slash = below.find('/');
    return slash != std::string::npos && isTemporaryFolderName(below.substr(0, slash))
        && isPlainFileName(below.substr(slash + 1));
}

// The files rm takes: Velmo's own job files and smb.conf, as written below the host root.
bool isRemovableFile(const std::string& path)
{
    return isWrittenIn(path, ownJobFiles()) || isWrittenIn(path, smbConf());
}

} // namespace

std::string removalProblem(const std::vector<std::string>& arguments)
{
    const char* const form = "rm takes -f and one or more of the files Velmo removes";
    if (arguments.empty() || arguments[0] != "-f")
        return !arguments.empty() && isOption(arguments[0]) ? "rm refuses the option " + platform::shownText(arguments[0]) : form;
    if (arguments.size() == 1)
        return form;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& file = arguments[i];
        if (isOption(file))
            return "rm refuses the option " + platform::shownText(file);
        if (!isRemovableFile(file))
            return "rm refuses " + platform::shownText(file) + ": not a file Velmo removes";
        for (size_t before = 1; before < i; ++before) {
            if (arguments[before] == file)
                return "rm refuses " + platform::shownText(file) + ": it is named twice";
        }
    }
    return {};
}

std::string copyProblem(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || (arguments[0] != "-f" && arguments[0] != "-fv"))
        return !arguments.empty() && isOption(arguments[0]) ? "cp refuses the option " + platform::shownText(arguments[0])
                                                            : "cp takes -f or -fv first";
    if (arguments.size() != 3 || isOption(arguments[1]) || isOption(arguments[2]))
        return "cp takes one temporary file of Velmo's and one target after its option";
    const std::string& from = arguments[1];
    if (!isTemporaryFilePath(from))
        return "cp refuses " + platform::shownText(from) + ": not a temporary file of Velmo's";
    // Whether a link or another account's folder lies on the target's way, the copy finds on the
    // folders it opens one step at a time (file_copy.h).
    const std::string& to = arguments[2];
    if (!isWrittenIn(to, smbConf()) && !isWrittenIn(to, ownJobFiles()))
        return "cp refuses " + platform::shownText(to) + ": neither smb.conf nor a job file of Velmo's";
    return {};
}

std::string launchctlProblem(const std::string& word, const std::vector<std::string>& arguments)
{
    for (const LaunchctlWord& known : kLaunchctlWords) {
        if (!sameWord(word, known.word))
            continue;
        if (known.takesJobFile && (arguments.size() != 2 || arguments[0] != "-w"))
            return word + " takes -w and one job file";
        if (!known.takesJobFile && arguments.size() != 1)
            return word + " takes one job label";
        const std::string& named = arguments.back();
        for (const Job& job : kJobs) {
            if ((job.own || !known.ownJobsOnly)
                && named == (known.takesJobFile ? job.folder + ('/' + jobFileName(job)) : std::string(job.label)))
                return {};
        }
        const std::string jobs = known.ownJobsOnly ? "one of Velmo's Samba jobs" : "a Samba or system SMB job";
        return word + " refuses " + platform::shownText(named) + ": not " + (known.takesJobFile ? "the job file of " + jobs : jobs);
    }
    return platform::shownText(word) + " is not a command of the tool";
}

} // namespace tool

#include "argument_policy.h"

#include "calling_user.h"
#include "folder_walk.h"
#include "host_root.h"
#include "name_check.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

namespace tool {

namespace {

// The names Velmo gives these things (toolbox/identity.h, service/launchd_jobs.h): the tool links nothing
// of the program, so it keeps its own copy.
const char* const kTemporaryPrefix = "com.example.velmo.";
const char* const kOwnJobFolder = "/Library/LaunchDaemons";

struct Job {
    const char* label;
    const char* folder;
    bool own; // one of Velmo's Samba jobs, which it also loads and starts
};
const Job kJobs[] = {{"org.samba.smbd", kOwnJobFolder, true},
                     {"org.samba.nmbd", kOwnJobFolder, true},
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

// An argument as a refusal shows it: quoted, on one line, not overly long.
std::string shown(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text.substr(0, 120))
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    return out + (text.size() > 120 ? "...\"" : "\"");
}

bool isOption(const std::string& argument)
{
    return !argument.empty() && argument.front() == '-';
}

// -f and -v change nothing but prompting and reporting; every other option of rm and cp widens what
// the command reaches (-r, -t, -l, -s, --target-directory...).
bool isHarmlessOption(const std::string& argument)
{
    return argument.size() > 1 && argument[0] == '-'
        && argument.find_first_not_of("fv", 1) == std::string::npos;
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

std::string resolved(const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return {};
    std::string result = real;
    std::free(real);
    return result;
}

enum class Fit { No, Yes, LinkedAway };

Fit fitOf(const std::string& path, const Place& place)
{
    const std::string folder = place.base + place.steps;
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash != folder.size() || path.compare(0, slash, folder) != 0
        || !place.fits(path.substr(slash + 1)))
        return Fit::No;
    // The folder named must be the folder reached: no step below the trusted folder is a link away.
    std::string base = resolved(place.base.empty() ? "/" : place.base);
    if (base == "/")
        base.clear();
    const std::string reached = resolved(folder);
    return !reached.empty() && reached == base + place.steps ? Fit::Yes : Fit::LinkedAway;
}

Fit fitAmong(const std::string& path, const std::vector<Place>& places)
{
    for (const Place& place : places) {
        if (const Fit fit = fitOf(path, place); fit != Fit::No)
            return fit;
    }
    return Fit::No;
}

// Why a file is refused, or an empty text when it fits one of the places.
std::string placeProblem(const std::string& verb, const std::string& path, const std::vector<Place>& places,
                         const char* notThere)
{
    switch (fitAmong(path, places)) {
    case Fit::Yes:
        return {};
    case Fit::LinkedAway:
        return verb + " refuses " + shown(path) + ": its folder is missing or a link leads elsewhere";
    case Fit::No:
        break;
    }
    return verb + " refuses " + shown(path) + ": " + notThere;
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

// The files among the arguments; the refusal when any other option is among them.
std::string filesOf(const std::string& verb, const std::vector<std::string>& arguments, std::vector<std::string>& files)
{
    for (const std::string& argument : arguments) {
        if (isHarmlessOption(argument))
            continue;
        if (isOption(argument))
            return verb + " refuses the option " + shown(argument);
        files.push_back(argument);
    }
    return {};
}

} // namespace

std::string removalProblem(const std::vector<std::string>& arguments)
{
    std::vector<std::string> files;
    if (std::string problem = filesOf("rm", arguments, files); !problem.empty())
        return problem;
    // Only root's own folders: Velmo's temporary files and cached images lie in folders of the user's,
    // which a program of the user can swap for a link between this check and rm's removal. Velmo
    // removes them itself, without rights.
    // rm works by path, so its folder must be one that no other account can change, as for cp.
    const std::vector<Place> places = {ownJobFiles(), smbConf()};
    for (const std::string& file : files) {
        if (std::string problem = placeProblem("rm", file, places, "not a file Velmo removes"); !problem.empty())
            return problem;
        const std::string steps = file.substr(hostRoot().size(), file.rfind('/') - hostRoot().size());
        const Descriptor folder = openFolderBelowRoot(steps);
        if (!folder.valid())
            return "rm refuses " + shown(file) + ": its folder is missing or a link is on its way";
        if (std::string problem = folderOwnerProblem(folder.get()); !problem.empty())
            return "rm refuses " + shown(file) + ": " + problem;
    }
    return {};
}

std::string copyProblem(const std::vector<std::string>& arguments)
{
    std::vector<std::string> files;
    if (std::string problem = filesOf("cp", arguments, files); !problem.empty())
        return problem;
    if (files.size() != 2)
        return "cp takes one temporary file of Velmo's and one target";
    if (!isTemporaryFilePath(files[0]))
        return "cp refuses " + shown(files[0]) + ": not a temporary file of Velmo's";
    return placeProblem("cp", files[1], {smbConf(), ownJobFiles()}, "neither smb.conf nor a job file of Velmo's");
}

std::string installerPackageProblem(const std::string& path)
{
    const std::string volumes = hostRoot() + "/Volumes/";
    const std::string notOnVolume = "install refuses " + shown(path) + ": not an installer package on an attached volume";
    if (path.compare(0, volumes.size(), volumes) != 0)
        return notOnVolume;
    const std::string below = path.substr(volumes.size());
    const size_t slash = below.find('/');
    if (slash == std::string::npos)
        return notOnVolume;
    const std::string volume = below.substr(0, slash), package = below.substr(slash + 1);
    const auto endsWith = [&package](const std::string& suffix) {
        return package.size() > suffix.size()
            && package.compare(package.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    if (volume.empty() || volume == "." || volume == ".." || package.find('/') != std::string::npos
        || !(endsWith(".mpkg") || endsWith(".pkg")))
        return notOnVolume;
    // The volume is a real folder of /Volumes, attached by the asking user (or root), and the
    // package a real entry of it: no link leads the installer elsewhere.
    const Descriptor mounted = openFolderBelowRoot("/Volumes");
    const Descriptor folder = mounted.valid()
        ? Descriptor(::openat(mounted.get(), volume.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))
        : Descriptor();
    struct stat status {};
    if (!folder.valid() || ::fstat(folder.get(), &status) != 0)
        return "install refuses " + shown(path) + ": its volume is missing or a link";
    if (status.st_uid != callingUser() && status.st_uid != 0)
        return "install refuses " + shown(path) + ": its volume belongs to another account";
    if (::fstatat(folder.get(), package.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(status.st_mode))
        return "install refuses " + shown(path) + ": the package is missing or a link";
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
        return word + " refuses " + shown(named) + ": not " + (known.takesJobFile ? "the job file of " + jobs : jobs);
    }
    return shown(word) + " is not a command of the tool";
}

} // namespace tool

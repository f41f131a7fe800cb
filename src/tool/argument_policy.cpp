#include "argument_policy.h"

#include "host_root.h"
#include "name_check.h"

#include <cstdlib>
#include <fstream>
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
};
const Job kJobs[] = {{"org.samba.smbd", kOwnJobFolder},
                     {"org.samba.nmbd", kOwnJobFolder},
                     {"com.apple.smbd", "/System/Library/LaunchDaemons"},
                     {"com.apple.netbiosd", "/System/Library/LaunchDaemons"},
                     {"com.apple.smbd.preferences", "/System/Library/LaunchDaemons"}};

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

bool isTemporaryName(const std::string& name)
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
        if (std::string(job.folder) == kOwnJobFolder && name == jobFileName(job))
            return true;
    }
    return false;
}

bool isImageName(const std::string& name)
{
    const std::string prefix = "samba3", suffix = ".dmg";
    return name.size() >= prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0
        && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 && isPlainFileName(name);
}

// The home folder of a user id, from the account file.
std::string homeOf(const std::string& uid)
{
    std::ifstream accounts("/etc/passwd");
    for (std::string line; std::getline(accounts, line);) {
        // name:password:uid:gid:comment:home:shell
        std::vector<std::string> fields(1);
        for (const char c : line) {
            if (c == ':')
                fields.emplace_back();
            else
                fields.back() += c;
        }
        if (fields.size() >= 6 && fields[2] == uid)
            return fields[5];
    }
    return {};
}

// The application data folder of the user who asked, where the installer keeps its images: sudo names
// that user (and leaves none of the user's environment); a tool started by root directly has its
// caller's environment.
std::string applicationDataFolder()
{
    if (const char* uid = std::getenv("SUDO_UID"); uid && *uid) {
        const std::string home = homeOf(uid);
        return home.empty() ? home : home + "/.local/share";
    }
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return data;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.local/share";
    return {};
}

// A folder files may be in: a folder trusted as it is (the host root, the user's application data),
// the fixed steps below it, and which names fit.
struct Place {
    std::string base;
    std::string steps;
    bool (*fits)(const std::string& name);
};

Place temporaryFiles()
{
    return {hostRoot(), "/private/tmp", isTemporaryName};
}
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

// 1: a plain file; 0: nothing there; -1: anything else (a link, a folder...).
int plainFileState(const std::string& path)
{
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0)
        return 0;
    return S_ISREG(status.st_mode) ? 1 : -1;
}

} // namespace

std::string removalProblem(const std::vector<std::string>& arguments)
{
    std::vector<std::string> files;
    if (std::string problem = filesOf("rm", arguments, files); !problem.empty())
        return problem;
    std::vector<Place> places = {ownJobFiles(), smbConf(), temporaryFiles()};
    if (const std::string data = applicationDataFolder(); !data.empty())
        places.push_back({data, "/Velmo", isImageName});
    for (const std::string& file : files) {
        if (std::string problem = placeProblem("rm", file, places, "not a file Velmo removes"); !problem.empty())
            return problem;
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
    if (std::string problem = placeProblem("cp", files[0], {temporaryFiles()}, "not a temporary file of Velmo's");
        !problem.empty())
        return problem;
    if (plainFileState(files[0]) != 1)
        return "cp refuses " + shown(files[0]) + ": not a plain file";
    if (std::string problem = placeProblem("cp", files[1], {smbConf(), ownJobFiles()},
                                           "neither smb.conf nor a job file of Velmo's");
        !problem.empty())
        return problem;
    if (plainFileState(files[1]) < 0)
        return "cp refuses " + shown(files[1]) + ": not a plain file";
    return {};
}

std::string launchctlProblem(const std::string& word, const std::vector<std::string>& arguments)
{
    if (sameWord(word, "load") || sameWord(word, "unload")) {
        if (arguments.size() != 2 || arguments[0] != "-w")
            return word + " takes -w and one job file";
        for (const Job& job : kJobs) {
            if (arguments[1] == job.folder + ('/' + jobFileName(job)))
                return {};
        }
        return word + " refuses " + shown(arguments[1]) + ": not the job file of a Samba or system SMB job";
    }
    for (const char* labelWord : {"start", "stop", "remove", "list"}) {
        if (!sameWord(word, labelWord))
            continue;
        if (arguments.size() != 1)
            return word + " takes one job label";
        for (const Job& job : kJobs) {
            if (arguments[0] == job.label)
                return {};
        }
        return word + " refuses " + shown(arguments[0]) + ": not a Samba or system SMB job";
    }
    return shown(word) + " is not a command of the tool";
}

} // namespace tool

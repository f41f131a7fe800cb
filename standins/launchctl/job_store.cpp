/*
 * Keeps the state of jobs as small files, one per label, in four folders: the loaded job file, the
 * disabled mark, the running process and the last exit status. Since everything is on disk,
 * separate program runs share it. The constructor makes the folders, after which each method
 * touches only the file of its label. Apart from isLoaded and loaded, the methods put the label
 * into a path unchecked, so callers must pass one that validLabel accepts.
 */
#include "job_store.h"

#include <algorithm>
#include <fstream>

#include "common/host_root.h"
#include "common/plist.h"
#include "common/process_info.h"

namespace fs = std::filesystem;

namespace standins {

std::optional<JobDefinition> readJobFile(const fs::path& file, std::string& error)
{
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        error = "no such file: " + file.string();
        return std::nullopt;
    }
    auto plist = PlistDict::load(file);
    if (!plist) {
        error = "no plist was returned for: " + file.string();
        return std::nullopt;
    }
    JobDefinition job;
    job.label = plist->string("Label").value_or("");
    job.arguments = plist->stringArray("ProgramArguments");
    // An explicit Program wins; otherwise the first argument names the program.
    job.program = plist->string("Program").value_or(job.arguments.empty() ? "" : job.arguments.front());
    job.disabledByDefault = plist->boolean("Disabled");
    if (!validLabel(job.label)) {
        error = "no valid Label in " + file.string();
        return std::nullopt;
    }
    if (job.program.empty()) {
        error = "no ProgramArguments in " + file.string();
        return std::nullopt;
    }
    // A job with only a Program still needs an argument list, whose first entry is by convention
    // the program itself.
    if (job.arguments.empty())
        job.arguments.push_back(job.program);
    return job;
}

// Labels become file names. Without slashes and without a leading dot a label can neither leave
// its folder nor be "." or "..", and the length limit leaves room for suffixes such as ".plist".
bool validLabel(const std::string& label)
{
    if (label.empty() || label.front() == '.' || label.size() > 200)
        return false;
    for (char c : label) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                        || c == '.' || c == '-' || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

JobStore::JobStore(fs::path root) : root_(std::move(root))
{
    folder_ = underRoot(root_, "/private/var/db/velmo-launchd");
    std::error_code ec;
    for (const char* sub : {"loaded", "overrides", "running", "exit"})
        fs::create_directories(folder_ / sub, ec);
    fs::create_directories(underRoot(root_, "/private/var/log/velmo-launchd"), ec);
}

fs::path JobStore::logFile(const std::string& label) const
{
    return underRoot(root_, "/private/var/log/velmo-launchd") / (label + ".log");
}

bool JobStore::isLoaded(const std::string& label) const
{
    std::error_code ec;
    // The label is checked first, so an invalid one never reaches the file system.
    return validLabel(label) && fs::exists(folder_ / "loaded" / (label + ".plist"), ec);
}

std::optional<JobDefinition> JobStore::loaded(const std::string& label) const
{
    if (!isLoaded(label))
        return std::nullopt;
    std::string error;
    // Parses the stored copy, so later edits to the original job file have no effect until it is
    // stored again.
    return readJobFile(folder_ / "loaded" / (label + ".plist"), error);
}

std::vector<std::string> JobStore::loadedLabels() const
{
    std::vector<std::string> labels;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_ / "loaded", ec)) {
        // Only the last extension is cut off: "com.example.job.plist" gives "com.example.job".
        if (entry.path().extension() == ".plist")
            labels.push_back(entry.path().stem().string());
    }
    std::sort(labels.begin(), labels.end());
    return labels;
}

bool JobStore::storeLoaded(const fs::path& jobFile, const std::string& label)
{
    std::ifstream in(jobFile, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened leaves the stream failed, neither good nor at its end, and
    // nothing is stored. An empty but readable file passes.
    return in.good() || in.eof() ? writeFileAtomically(folder_ / "loaded" / (label + ".plist"), content)
                                 : false;
}

void JobStore::removeLoaded(const std::string& label)
{
    std::error_code ec;
    fs::remove(folder_ / "loaded" / (label + ".plist"), ec);
}

// Has three results: no mark at all, disabled, or enabled. Any word other than "disabled" reads as
// enabled.
std::optional<bool> JobStore::disabledMark(const std::string& label) const
{
    std::ifstream in(folder_ / "overrides" / label);
    std::string word;
    if (!(in >> word))
        return std::nullopt;
    return word == "disabled";
}

void JobStore::setDisabledMark(const std::string& label, bool disabled)
{
    writeFileAtomically(folder_ / "overrides" / label, disabled ? "disabled\n" : "enabled\n");
}

// Not const, because asking also tidies up: a record whose supervisor is gone is deleted on the
// way.
std::optional<RunningJob> JobStore::running(const std::string& label)
{
    std::ifstream in(folder_ / "running" / label);
    RunningJob job;
    if (!(in >> job.supervisor >> job.supervisorStart >> job.job))
        return std::nullopt;
    // Process numbers are reused, so the start time is compared too; otherwise an unrelated
    // process could pass for the supervisor.
    if (!sameLiveProcess(job.supervisor, job.supervisorStart)) {
        clearRunning(label);
        return std::nullopt;
    }
    return job;
}

void JobStore::recordRunning(const std::string& label, const RunningJob& job)
{
    // The order of the three numbers must match the one in which running() reads them.
    writeFileAtomically(folder_ / "running" / label,
                        std::to_string(job.supervisor) + " " + std::to_string(job.supervisorStart) + " "
                            + std::to_string(job.job) + "\n");
}

void JobStore::clearRunning(const std::string& label)
{
    std::error_code ec;
    fs::remove(folder_ / "running" / label, ec);
}

// Empty when no status was recorded, which callers can thus tell apart from a recorded 0.
std::optional<int> JobStore::lastExitStatus(const std::string& label) const
{
    std::ifstream in(folder_ / "exit" / label);
    int status = 0;
    if (!(in >> status))
        return std::nullopt;
    return status;
}

void JobStore::recordExitStatus(const std::string& label, int status) const
{
    writeFileAtomically(folder_ / "exit" / label, std::to_string(status) + "\n");
}

}  // namespace standins

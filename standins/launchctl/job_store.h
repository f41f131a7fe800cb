// The job runner's state, kept in the host root's /private/var/db/velmo-launchd:
//   loaded/LABEL.plist   the job definition as it was loaded
//   overrides/LABEL      "disabled" or "enabled", the mark that load -w / unload -w set
//   running/LABEL        "SUPERVISOR-PID START-TIME JOB-PID" while the job runs
//   exit/LABEL           the job's last exit status
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace standins {

struct JobDefinition {
    std::string label;
    std::string program;  // Program, or the first of ProgramArguments
    std::vector<std::string> arguments;
    bool disabledByDefault = false;  // the file's own Disabled key
};

struct RunningJob {
    pid_t supervisor = 0;
    unsigned long long supervisorStart = 0;
    pid_t job = 0;
};

// A job file's definition; an error text when the file holds no usable job.
std::optional<JobDefinition> readJobFile(const std::filesystem::path& file, std::string& error);

bool validLabel(const std::string& label);

class JobStore {
public:
    explicit JobStore(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path lockFile() const { return folder_ / "lock"; }
    std::filesystem::path logFile(const std::string& label) const;

    bool isLoaded(const std::string& label) const;
    std::optional<JobDefinition> loaded(const std::string& label) const;
    std::vector<std::string> loadedLabels() const;
    bool storeLoaded(const std::filesystem::path& jobFile, const std::string& label);
    void removeLoaded(const std::string& label);

    // The disabled mark: empty when none was set, else the value load -w / unload -w wrote.
    std::optional<bool> disabledMark(const std::string& label) const;
    void setDisabledMark(const std::string& label, bool disabled);

    // The running job, when its supervisor is still alive (stale records are dropped).
    std::optional<RunningJob> running(const std::string& label);
    void recordRunning(const std::string& label, const RunningJob& job);
    void clearRunning(const std::string& label);

    std::optional<int> lastExitStatus(const std::string& label) const;
    void recordExitStatus(const std::string& label, int status) const;

private:
    std::filesystem::path root_;
    std::filesystem::path folder_;
};

}  // namespace standins

// launchctl stand-in: a small job runner whose state lives in the host root (see job_store.h).
//   load [-w] FILE...     loads the job each file defines (-w first clears its disabled mark)
//   unload [-w] FILE...   stops and unloads the job (-w also sets its disabled mark)
//   start LABEL           starts the job's program, detached, as the caller's user
//   stop LABEL            ends the job's processes
//   remove LABEL          stops and unloads the job
//   list [LABEL]          describes a loaded job (exit 1 when it is not loaded), or lists all jobs
// Mac paths in the commands and in a job's program are taken under the host root.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "common/file_lock.h"
#include "common/host_root.h"
#include "job_store.h"
#include "supervisor.h"

namespace fs = std::filesystem;
using standins::FileLock;
using standins::JobStore;

namespace {

int usage()
{
    std::cerr << "usage: launchctl load [-w] FILE... | unload [-w] FILE... | start LABEL | stop LABEL"
                 " | remove LABEL | list [LABEL]\n";
    return 1;
}

struct FileArguments {
    bool writeMark = false;
    std::vector<std::string> files;
};

bool parseFileArguments(int argc, char** argv, FileArguments& out)
{
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-w")
            out.writeMark = true;
        else if (arg == "-F")
            continue;  // force: the stand-in checks no ownership anyway
        else if (!arg.empty() && arg[0] == '-')
            return false;
        else
            out.files.push_back(arg);
    }
    return !out.files.empty();
}

// Stops the job when it runs; the lock is let go while waiting so the supervisor is never held up.
void stopJob(JobStore& store, const std::string& label)
{
    std::optional<standins::RunningJob> running;
    {
        FileLock lock(store.lockFile());
        running = store.running(label);
    }
    if (!running)
        return;
    standins::stopSupervisedJob(*running);
    FileLock lock(store.lockFile());
    store.running(label);  // drops the record once the supervisor has gone
}

// The walk load and unload share: each file is read as a job and handed to `act` (false: that file
// failed); a file that defines no job is reported with the reader's error and `unreadableNote` after
// it. 1 when any file failed, every file being tried all the same.
template <typename Act>
int forEachJobFile(JobStore& store, const FileArguments& args, const char* unreadableNote, Act act)
{
    int result = 0;
    for (const std::string& file : args.files) {
        const fs::path path = standins::underRoot(store.root(), file);
        std::string error;
        const auto job = standins::readJobFile(path, error);
        if (!job) {
            std::cerr << "launchctl: " << error << unreadableNote << "\n";
            result = 1;
            continue;
        }
        if (!act(file, path, *job))
            result = 1;
    }
    return result;
}

int load(JobStore& store, const FileArguments& args)
{
    return forEachJobFile(store, args, "\nnothing found to load",
                          [&](const std::string& file, const fs::path& path, const standins::JobDefinition& job) {
        FileLock lock(store.lockFile());
        if (args.writeMark)
            store.setDisabledMark(job.label, false);
        const bool disabled = store.disabledMark(job.label).value_or(job.disabledByDefault);
        if (disabled) {
            std::cerr << "launchctl: " << job.label << " is disabled\nnothing found to load\n";
            return false;
        }
        if (store.isLoaded(job.label)) {
            std::cerr << file << ": service already loaded\n";
            return false;
        }
        if (!store.storeLoaded(path, job.label)) {
            std::cerr << "launchctl: cannot load " << file << "\n";
            return false;
        }
        return true;
    });
}

int unload(JobStore& store, const FileArguments& args)
{
    return forEachJobFile(store, args, "",
                          [&](const std::string&, const fs::path&, const standins::JobDefinition& job) {
        stopJob(store, job.label);
        FileLock lock(store.lockFile());
        if (args.writeMark)
            store.setDisabledMark(job.label, true);
        if (!store.isLoaded(job.label)) {
            std::cerr << "launchctl: Error unloading: " << job.label << "\n";
            return false;
        }
        store.removeLoaded(job.label);
        return true;
    });
}

int start(JobStore& store, const std::string& label)
{
    FileLock lock(store.lockFile());
    const auto job = store.loaded(label);
    if (!job) {
        std::cerr << "launchctl start error: No such process\n";
        return 1;
    }
    if (store.running(label))
        return 0;
    std::string error;
    const auto running = standins::startSupervisedJob(store, *job, lock, error);
    if (!running) {
        std::cerr << "launchctl start error: " << error << "\n";
        return 1;
    }
    store.recordRunning(label, *running);
    return 0;
}

// Whether the job is loaded; when it is not, says so as the verb's error.
bool loadedOrSaySo(JobStore& store, const std::string& verb, const std::string& label)
{
    FileLock lock(store.lockFile());
    if (store.isLoaded(label))
        return true;
    std::cerr << "launchctl " << verb << " error: No such process\n";
    return false;
}

int stop(JobStore& store, const std::string& label)
{
    if (!loadedOrSaySo(store, "stop", label))
        return 1;
    stopJob(store, label);
    return 0;
}

int remove(JobStore& store, const std::string& label)
{
    if (!loadedOrSaySo(store, "remove", label))
        return 1;
    stopJob(store, label);
    FileLock lock(store.lockFile());
    store.removeLoaded(label);
    return 0;
}

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

int list(JobStore& store, const std::string& label)
{
    FileLock lock(store.lockFile());
    if (label.empty()) {
        std::cout << "PID\tStatus\tLabel\n";
        for (const std::string& each : store.loadedLabels()) {
            const auto running = store.running(each);
            std::cout << (running ? std::to_string(running->job) : "-") << '\t'
                      << store.lastExitStatus(each).value_or(0) << '\t' << each << '\n';
        }
        return 0;
    }
    const auto job = store.loaded(label);
    if (!job) {
        std::cerr << "Could not find service \"" << label << "\" in domain for system\n";
        return 1;
    }
    const auto running = store.running(label);
    std::cout << "{\n\t\"Label\" = " << quoted(job->label) << ";\n"
              << "\t\"LimitLoadToSessionType\" = \"System\";\n"
              << "\t\"OnDemand\" = true;\n"
              << "\t\"LastExitStatus\" = " << store.lastExitStatus(label).value_or(0) << ";\n";
    if (running)
        std::cout << "\t\"PID\" = " << running->job << ";\n";
    std::cout << "\t\"TimeOut\" = 30;\n\t\"ProgramArguments\" = (\n";
    for (const std::string& argument : job->arguments)
        std::cout << "\t\t" << quoted(argument) << ";\n";
    std::cout << "\t);\n};\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    JobStore store(standins::hostRoot("/bin/launchctl"));

    if (command == "load" || command == "unload") {
        FileArguments args;
        if (!parseFileArguments(argc, argv, args))
            return usage();
        return command == "load" ? load(store, args) : unload(store, args);
    }
    if (command == "list") {
        if (argc > 3)
            return usage();
        return list(store, argc == 3 ? argv[2] : "");
    }
    if (argc != 3)
        return usage();
    const std::string label = argv[2];
    if (!standins::validLabel(label)) {
        std::cerr << "launchctl " << command << " error: No such process\n";
        return 1;
    }
    if (command == "start")
        return start(store, label);
    if (command == "stop")
        return stop(store, label);
    if (command == "remove")
        return remove(store, label);
    return usage();
}

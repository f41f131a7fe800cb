// An exclusive lock on a file, held for the lifetime of the object; serialises stand-in runs that
// change the same state (two launchctl runs started side by side, for instance).
#pragma once

#include <filesystem>

namespace standins {

class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_ >= 0; }
    // Gives the lock's descriptor up without unlocking it for others (for a forked child).
    void abandonInChild();

private:
    int fd_ = -1;
};

}  // namespace standins

/*
 * Finds the folder that stands for the Mac root and maps absolute Mac paths below it.
 */
#include "host_root.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace standins {

fs::path hostRoot(const std::string& ownMacPath)
{
    if (const char* env = std::getenv("VELMO_ROOT"); env && *env)
        return fs::path(env).lexically_normal();

    std::error_code ec;
    const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
    // "/tmp/r/usr/bin/x" with the own path "/usr/bin/x" gives "/tmp/r"; equal lengths would leave
    // an empty root, so they fall through to "/".
    if (!ec && self.size() > ownMacPath.size()
        && self.compare(self.size() - ownMacPath.size(), ownMacPath.size(), ownMacPath) == 0)
        return fs::path(self.substr(0, self.size() - ownMacPath.size()));
    return "/";
}

fs::path underRoot(const fs::path& root, const std::string& macPath)
{
    if (macPath.empty() || macPath.front() != '/' || root == "/")
        return fs::path(macPath);
    // The leading slash must go first: joining an absolute path would replace the root.
    return (root / fs::path(macPath).relative_path()).lexically_normal();
}

}  // namespace standins

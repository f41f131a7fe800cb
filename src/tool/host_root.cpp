/*
 * Reads VELMO_ROOT afresh on each call and puts it before absolute paths: with "/r/" set,
 * "/bin/rm" becomes "/r/bin/rm".
 */
#include "host_root.h"

#include <cstdlib>

namespace tool {

std::string hostRoot()
{
    const char* value = std::getenv("VELMO_ROOT");
    std::string root = value ? value : "";
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

std::string hostPath(const std::string& systemPath)
{
    const std::string root = hostRoot();
    if (root.empty() || systemPath.empty() || systemPath.front() != '/')
        return systemPath;
    return root + systemPath;
}

} // namespace tool

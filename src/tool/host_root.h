#pragma once
// The host root of the tool: every absolute path of the original system that the tool names is taken
// under VELMO_ROOT when that variable is set, and used as it stands otherwise.

#include <string>

namespace tool {

// The host root folder without trailing slashes, or an empty text when none is set.
std::string hostRoot();

// "/bin/rm" -> "$VELMO_ROOT/bin/rm"; relative paths are left alone.
std::string hostPath(const std::string& systemPath);

} // namespace tool

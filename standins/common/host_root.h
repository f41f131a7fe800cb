// Where the Mac system's paths live on this machine: the host root.
#pragma once

#include <filesystem>
#include <string>

namespace standins {

// The folder that stands for the Mac system's "/". VELMO_ROOT when set; otherwise the root this
// program was laid out into (its executable is found at ownMacPath below that root); otherwise "/".
std::filesystem::path hostRoot(const std::string& ownMacPath);

// A Mac path ("/Library/LaunchDaemons/x.plist") taken under the host root. Relative paths stay as they are.
std::filesystem::path underRoot(const std::filesystem::path& root, const std::string& macPath);

}  // namespace standins

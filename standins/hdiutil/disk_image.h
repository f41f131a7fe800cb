// The disk image format of the hdiutil stand-in: a POSIX tar archive whose first member is the
// marker file ".velmo-image", holding the line "VolumeName=NAME". Attaching unpacks the archive
// into the host root's /Volumes/NAME.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace standins {

inline constexpr const char* kImageMarker = ".velmo-image";

// The volume name the image announces; empty optional when the file is no image of this format.
std::optional<std::string> imageVolumeName(const std::filesystem::path& image);

}  // namespace standins

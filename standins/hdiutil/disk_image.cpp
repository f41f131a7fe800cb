/*
 * Recognises an image and finds its volume name from the first tar member alone, without unpacking
 * anything. The header block is checked field by field, then the marker's text is searched for a
 * usable name. Whatever does not fit, from a short file to a refused name, ends in the same empty
 * optional, so callers cannot tell the reasons apart.
 */
#include "disk_image.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace standins {

namespace {

constexpr std::size_t kBlock = 512;

// A tar field that fills its whole width has no terminating NUL, so the search for one must stop
// at the field's length.
std::string field(const char* header, std::size_t offset, std::size_t length)
{
    const char* start = header + offset;
    return std::string(start, strnlen(start, length));
}

// The name becomes a single folder name under /Volumes; a slash or ".." would lead out of it.
bool validVolumeName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
           && name.find('\0') == std::string::npos && name.size() <= 255;
}

}  // namespace

std::optional<std::string> imageVolumeName(const std::filesystem::path& image)
{
    std::ifstream in(image, std::ios::binary);
    char header[kBlock];
    if (!in.read(header, kBlock))
        return std::nullopt;
    if (field(header, 257, 5) != "ustar")
        return std::nullopt;
    const std::string name = field(header, 0, 100);
    if (name != kImageMarker && name != std::string("./") + kImageMarker)
        return std::nullopt;
    if (header[156] != '0' && header[156] != '\0')
        return std::nullopt;
    // Tar stores sizes as octal digits: "00000000024" means 20 bytes.
    const std::size_t size = std::strtoull(field(header, 124, 12).c_str(), nullptr, 8);
    if (size == 0 || size > 4096)
        return std::nullopt;
    std::string content(size, '\0');
    if (!in.read(content.data(), static_cast<std::streamsize>(size)))
        return std::nullopt;

    std::istringstream lines(content);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("VolumeName=", 0) == 0) {
            std::string volume = line.substr(11);
            while (!volume.empty() && (volume.back() == '\r' || volume.back() == ' '))
                volume.pop_back();
            // A refused name does not end the search; a later VolumeName line may still supply
            // one.
            if (validVolumeName(volume))
                return volume;
        }
    }
    return std::nullopt;
}

}  // namespace standins

#include "shown_text.h"

#include <cstdio>

namespace toolbox {

namespace {

// Enough to recognise what was given; a refusal stays one readable line.
constexpr size_t kShownBytes = 120;

} // namespace

std::string shownText(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text.substr(0, kShownBytes)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + (text.size() > kShownBytes ? "...\"" : "\"");
}

} // namespace toolbox

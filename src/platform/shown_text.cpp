#include "platform/shown_text.h"

#include <cstdio>
#include <string_view>

namespace platform {

namespace {

// Enough to recognise what was given; a refusal stays one readable line.
constexpr size_t kShownBytes = 120;

// The length of the UTF-8 character `text` starts with, its code point in `point`; 0 when its bytes
// are none (a stray or missing continuation byte, an overlong form, a surrogate, beyond U+10FFFF).
size_t characterAt(std::string_view text, char32_t& point)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    size_t length = 1;
    char32_t least = 0;
    if (lead < 0x80) {
        point = lead;
        return 1;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, least = 0x80, point = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, least = 0x800, point = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, least = 0x10000, point = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80)
            return 0;
        point = (point << 6) | (byte(i) & 0x3f);
    }
    if (point < least || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff))
        return 0;
    return length;
}

// Unicode's format characters (category Cf, as of Unicode 15): invisible, and many of them hide the
// text beside them or reorder it (the bidirectional controls). The whole category is escaped, so no
// such character is missed and none needs a judgement of its own.
constexpr struct {
    char32_t first;
    char32_t last;
} kFormatCharacters[] = {
    {0x00ad, 0x00ad},   {0x0600, 0x0605},   {0x061c, 0x061c},   {0x06dd, 0x06dd},   {0x070f, 0x070f},
    {0x0890, 0x0891},   {0x08e2, 0x08e2},   {0x180e, 0x180e},   {0x200b, 0x200f},   {0x202a, 0x202e},
    {0x2060, 0x206f},   {0xfeff, 0xfeff},   {0xfff9, 0xfffb},   {0x110bd, 0x110bd}, {0x110cd, 0x110cd},
    {0x13430, 0x1343f}, {0x1bca0, 0x1bca3}, {0x1d173, 0x1d17a}, {0xe0001, 0xe0001}, {0xe0020, 0xe007f},
};

bool isFormatCharacter(char32_t point)
{
    for (const auto& range : kFormatCharacters) {
        if (point >= range.first && point <= range.last)
            return true;
    }
    return false;
}

// A control or separator moves the cursor or starts a line; a format character hides or reorders.
bool isEscaped(char32_t point)
{
    return point < 0x20 || (point >= 0x7f && point <= 0x9f) || point == 0x2028 || point == 0x2029
           || isFormatCharacter(point);
}

// The text escaped, from its start up to `limit` bytes without cutting a character; `used` is set
// to the bytes taken.
std::string escaped(std::string_view text, bool doubleBackslashes, size_t limit, size_t& used)
{
    std::string out;
    used = 0;
    while (used < text.size()) {
        char32_t point = 0;
        const size_t length = characterAt(text.substr(used), point);
        const size_t taken = length == 0 ? 1 : length;
        if (used + taken > limit)
            break;
        const std::string_view character = text.substr(used, taken);
        if (length != 0 && point == '\n') {
            out += "\\n";
        } else if (length != 0 && point == '\\' && doubleBackslashes) {
            out += "\\\\";
        } else if (length == 0 || isEscaped(point)) {
            for (const char c : character) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
                out += hex;
            }
        } else {
            out += character;
        }
        used += taken;
    }
    return out;
}

} // namespace

std::string escapedText(const std::string& text)
{
    size_t used = 0;
    return escaped(text, false, text.size(), used);
}

std::string shownText(const std::string& text)
{
    size_t used = 0;
    const std::string shown = escaped(text, true, kShownBytes, used);
    return '"' + shown + (used < text.size() ? "...\"" : "\"");
}

} // namespace platform

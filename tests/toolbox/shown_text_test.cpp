// What a refusal and the tool's log copy show of a text from outside: every character that can move
// the cursor or start a line escaped, anything else as it is.
#include "toolbox/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sends each text of one table through shownText and escapedText and compares both results
// exactly. Controls, line and paragraph separators and bytes that are not valid UTF-8 come out as
// \xNN for each byte, a line feed as \n. The quoted form also doubles a backslash and cuts long
// text at 120 bytes; the log form does neither.
TEST(ShownText, EscapesEveryCharacterThatMovesTheCursorOrStartsALine)
{
    const struct {
        const char* what;
        // Some literals are split after a hex escape because C++ reads on as long as hex digits
        // follow: "\x85b" would be one number, not the byte 0x85 and a b.
        std::string text;
        // The cut does not split a character: after 119 letters the two bytes of \xc3\xa9 would
        // end at byte 121, so both go and 119 letters stand before the dots.
        std::string shown;  // in a refusal
        std::string logged; // in the log copy
    } cases[] = {
        {"plain text, UTF-8 included", "smb.conf \xc3\xa9\xe2\x82\xac", "\"smb.conf \xc3\xa9\xe2\x82\xac\"",
         "smb.conf \xc3\xa9\xe2\x82\xac"},
        {"a line feed", "a\nERROR - b", "\"a\\nERROR - b\"", "a\\nERROR - b"},
        {"a carriage return", "a\rb", "\"a\\x0db\"", "a\\x0db"},
        {"ESC and its sequence", "a\x1b[2Jb", "\"a\\x1b[2Jb\"", "a\\x1b[2Jb"},
        {"DEL", "a\x7f", "\"a\\x7f\"", "a\\x7f"},
        {"the first C1 control, U+0080", "a\xc2\x80", "\"a\\xc2\\x80\"", "a\\xc2\\x80"},
        {"NEL, U+0085", "a\xc2\x85" "b", "\"a\\xc2\\x85b\"", "a\\xc2\\x85b"},
        {"CSI, U+009B", "a\xc2\x9b" "2J", "\"a\\xc2\\x9b2J\"", "a\\xc2\\x9b2J"},
        {"the last C1 control, U+009F", "a\xc2\x9f", "\"a\\xc2\\x9f\"", "a\\xc2\\x9f"},
        {"U+00A0 is no control", "a\xc2\xa0" "b", "\"a\xc2\xa0" "b\"", "a\xc2\xa0" "b"},
        {"LINE SEPARATOR, U+2028", "a\xe2\x80\xa8" "b", "\"a\\xe2\\x80\\xa8b\"", "a\\xe2\\x80\\xa8b"},
        {"PARAGRAPH SEPARATOR, U+2029", "a\xe2\x80\xa9" "b", "\"a\\xe2\\x80\\xa9b\"", "a\\xe2\\x80\\xa9b"},
        {"a raw 0x9B byte", "a\x9b" "2J", "\"a\\x9b2J\"", "a\\x9b2J"},
        {"a raw 0x85 byte", "a\x85", "\"a\\x85\"", "a\\x85"},
        {"a sequence cut short", "a\xe2\x80" "b", "\"a\\xe2\\x80b\"", "a\\xe2\\x80b"},
        {"an overlong line feed", "a\xc0\x8a", "\"a\\xc0\\x8a\"", "a\\xc0\\x8a"},
        {"a surrogate", "a\xed\xa0\x80", "\"a\\xed\\xa0\\x80\"", "a\\xed\\xa0\\x80"},
        {"a backslash", "a\\nb", "\"a\\\\nb\"", "a\\nb"},
        {"121 bytes are cut after 120", std::string(121, 'a'), '"' + std::string(120, 'a') + "...\"",
         std::string(121, 'a')},
        {"a character across byte 120 is left out whole", std::string(119, 'a') + "\xc3\xa9",
         '"' + std::string(119, 'a') + "...\"", std::string(119, 'a') + "\xc3\xa9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toolbox::shownText(c.text), c.shown) << c.what;
        EXPECT_EQ(toolbox::escapedText(c.text), c.logged) << c.what;
    }
}

} // namespace

// What a refusal and a log copy show of a text from outside: every character that can move the cursor,
// start a line, or hide or reorder the text beside it escaped, anything else as it is.
#include "platform/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each text goes through two functions. shownText puts it in quotes, doubles a backslash and cuts
// a long text; escapedText does none of these and only escapes. A line feed becomes \n in both,
// and any other escaped character becomes one \x with two hex digits for each of its bytes, so
// U+0085 shows as \xc2\x85.
TEST(ShownText, EscapesEveryCharacterThatMovesTheCursorStartsALineOrHidesOrReordersText)
{
    const struct {
        const char* what;
        // Bytes and not characters, so that broken UTF-8 can be given too: such bytes are escaped
        // one by one, and the overlong line feed shows as \xc0\x8a, not as \n. Some literals are
        // split in two because a hex escape takes every hex digit that follows, and a b after \x85
        // would be read as part of it.
        std::string text;
        // At most 120 bytes of a plain text are kept, then three dots follow inside the quotes.
        // The cut never splits a character: 119 letters and a two-byte character make 121 bytes,
        // so the character goes whole and 119 letters remain.
        std::string shown;  // in a refusal
        // Has no quotes and no cut, so the 121 letters stay whole. A backslash stays single here,
        // while the refusal doubles it to tell it from an escape.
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
        // Format characters: shown raw, they reorder or hide what is around them ("gpj.exe" with a
        // right-to-left override before it reads "exe.jpg").
        {"LEFT-TO-RIGHT EMBEDDING, U+202A", "a\xe2\x80\xaa" "b", "\"a\\xe2\\x80\\xaab\"", "a\\xe2\\x80\\xaab"},
        {"RIGHT-TO-LEFT OVERRIDE, U+202E", "\xe2\x80\xae" "gpj.exe", "\"\\xe2\\x80\\xaegpj.exe\"", "\\xe2\\x80\\xaegpj.exe"},
        {"LEFT-TO-RIGHT ISOLATE, U+2066", "a\xe2\x81\xa6" "b", "\"a\\xe2\\x81\\xa6b\"", "a\\xe2\\x81\\xa6b"},
        {"POP DIRECTIONAL ISOLATE, U+2069", "a\xe2\x81\xa9" "b", "\"a\\xe2\\x81\\xa9b\"", "a\\xe2\\x81\\xa9b"},
        {"ARABIC LETTER MARK, U+061C", "a\xd8\x9c" "b", "\"a\\xd8\\x9cb\"", "a\\xd8\\x9cb"},
        {"LEFT-TO-RIGHT MARK, U+200E", "a\xe2\x80\x8e" "b", "\"a\\xe2\\x80\\x8eb\"", "a\\xe2\\x80\\x8eb"},
        {"RIGHT-TO-LEFT MARK, U+200F", "a\xe2\x80\x8f" "b", "\"a\\xe2\\x80\\x8fb\"", "a\\xe2\\x80\\x8fb"},
        {"ZERO WIDTH SPACE, U+200B", "a\xe2\x80\x8b" "b", "\"a\\xe2\\x80\\x8bb\"", "a\\xe2\\x80\\x8bb"},
        {"WORD JOINER, U+2060", "a\xe2\x81\xa0" "b", "\"a\\xe2\\x81\\xa0b\"", "a\\xe2\\x81\\xa0b"},
        {"INVISIBLE PLUS, U+2064", "a\xe2\x81\xa4" "b", "\"a\\xe2\\x81\\xa4b\"", "a\\xe2\\x81\\xa4b"},
        {"ZERO WIDTH NO-BREAK SPACE, U+FEFF", "\xef\xbb\xbf" "a", "\"\\xef\\xbb\\xbfa\"", "\\xef\\xbb\\xbfa"},
        {"SOFT HYPHEN, U+00AD", "a\xc2\xad" "b", "\"a\\xc2\\xadb\"", "a\\xc2\\xadb"},
        {"MONGOLIAN VOWEL SEPARATOR, U+180E", "a\xe1\xa0\x8e" "b", "\"a\\xe1\\xa0\\x8eb\"", "a\\xe1\\xa0\\x8eb"},
        {"a TAG character, U+E0041", "a\xf3\xa0\x81\x81", "\"a\\xf3\\xa0\\x81\\x81\"", "a\\xf3\\xa0\\x81\\x81"},
        {"HYPHEN, U+2010, is no format character", "a\xe2\x80\x90" "b", "\"a\xe2\x80\x90" "b\"", "a\xe2\x80\x90" "b"},
        {"ARABIC LETTER ALEF, U+0627, is no format character", "\xd8\xa7", "\"\xd8\xa7\"", "\xd8\xa7"},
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
        // EXPECT lets the remaining cases run after a mismatch, and what names the case that
        // failed.
        EXPECT_EQ(platform::shownText(c.text), c.shown) << c.what;
        EXPECT_EQ(platform::escapedText(c.text), c.logged) << c.what;
    }
}

} // namespace

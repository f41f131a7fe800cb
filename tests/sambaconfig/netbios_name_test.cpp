// The NetBIOS name rule: one for typed, pasted, host-name and list-row text.
#include "sambaconfig/netbios_name.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace sambaconfig;

// Holds the one name rule to account at three points: on a whole text turned into a name, on a
// single key as it is typed, and on an edit of a field that may already hold characters the rule
// would drop. Each test runs a table of literal texts. The edit takes the cursor by reference, so
// its test checks both the text and where the cursor lands.
TEST(NetbiosName, KeepsLettersDigitsAndHyphensInCapitalsAtMostFifteen)
{
    // Characters outside ASCII are dropped and not converted: the sharp s leaves nothing, although
    // its Unicode capital form is "SS".
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"fixturehost", "FIXTUREHOST"},
        {"file-server-01", "FILE-SERVER-01"},
        {"abcdefghijklmnopqrst", "ABCDEFGHIJKLMNO"},
        {"my server: \"*?/\\;|+", "MYSERVER"},
        {"caf\xc3\xa9-\xc3\x9f", "CAF-"},
        {"", ""},
        {"a.b_c d", "ABCD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(netbiosName(QString::fromUtf8(c.text)), QString::fromUtf8(c.name));
    }
}

TEST(NetbiosName, RefusesPrintableKeysOutsideTheRuleOnly)
{
    for (const char* key : {" ", "\\", "/", ":", "*", "?", "\"", ";", "|", "+", ".", "_"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(netbiosKeyRefused(QString::fromLatin1(key)));
    }
    // Keys that edit or leave the field (tab, return, backspace, delete) and an empty key text
    // must get through, and a small letter passes because it is capitalised later.
    for (const char* key : {"a", "Z", "7", "-", "\t", "\r", "\x08", "\x7f", ""}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(netbiosKeyRefused(QString::fromLatin1(key)));
    }
}

TEST(NetbiosName, AnEditRulesWhatItBringsInAndKeepsWhatWasThere)
{
    // In the paste case "FILE" and "_SRV" stand on both sides of the new "a b". Only that part is
    // ruled, to "AB", so the cursor moves from 7 to 4 + 2 = 6.
    const struct {
        const char* name;
        const char* before;
        const char* after;  // the field's text after the edit, before the rule
        int cursor;         // behind what the edit brought in
        const char* result;
        int resultCursor;
    } cases[] = {
        {"a typed letter after a loaded underscore", "FILE_SRV", "FILE_SRVx", 9, "FILE_SRVX", 9},
        {"a paste in the middle", "FILE_SRV", "FILEa b_SRV", 7, "FILEAB_SRV", 6},
        {"a deletion keeps the rest", "FILE_SRV", "FILESRV", 4, "FILESRV", 4},
        {"only what fits in 15", "FILE_SRV", "FILE_SRVabcdefghij", 18, "FILE_SRVABCDEFG", 15},
        {"a loaded name of 20 takes nothing more", "ABCDEFGHIJ_LMNOPQRST", "ABCDEFGHIJ_LMNOPQRSTu", 21,
         "ABCDEFGHIJ_LMNOPQRST", 20},
        {"a whole new text (a list row edit)", "FIXTUREHOST", "abcdefghijklmnopqrst", 20, "ABCDEFGHIJKLMNO", 15},
        {"a retyped name in lower case keeps the loaded characters", "FILE_SRV", "file_srv-2", 10, "FILE_SRV-2", 10},
        {"a refused character only", "ABC", "ABC!", 4, "ABC", 3},
        {"into an empty field", "", "my server", 9, "MYSERVER", 8},
        {"a letter typed before the same letter", "AB", "ABB", 2, "ABB", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int cursor = c.cursor;
        EXPECT_EQ(netbiosNameEdit(QString::fromLatin1(c.before), QString::fromLatin1(c.after), cursor),
                  QString::fromLatin1(c.result));
        EXPECT_EQ(cursor, c.resultCursor);
    }
}

// The NetBIOS name rule: one for typed, pasted, host-name and list-row text.
#include "sambaconfig/netbios_name.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace sambaconfig;

TEST(NetbiosName, KeepsLettersDigitsAndHyphensInCapitalsAtMostFifteen)
{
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
    for (const char* key : {"a", "Z", "7", "-", "\t", "\r", "\x08", "\x7f", ""}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(netbiosKeyRefused(QString::fromLatin1(key)));
    }
}

#include "platform/text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace text = platform::text;

TEST(Text, FindCountsFromOneAndIgnoresCase)
{
    struct Case { const char* hay; const char* needle; int start; int expected; };
    const Case cases[] = {
        {"Hello World", "world", 1, 7},
        {"Hello World", "O", 1, 5},
        {"Hello World", "o", 6, 8},
        {"Hello World", "xyz", 1, 0},
        {"abc", "", 2, 2},
        {"abc", "c", 4, 0},
        {"abc", "a", 0, 1},
        {"", "a", 1, 0},
        {"Straße", "SSE", 1, 0}, // no special folding beyond letter case
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::find(QString::fromUtf8(c.hay), QString::fromUtf8(c.needle), c.start), c.expected)
            << c.hay << " / " << c.needle;
}

TEST(Text, ReplaceSplitAndFieldsIgnoreCase)
{
    EXPECT_EQ(text::replaceAll("Name {APPNAME} and {appname}", "{AppName}", "Velmo"), "Name Velmo and Velmo");
    EXPECT_EQ(text::replaceAll("aaa", "", "b"), "aaa");
    EXPECT_EQ(text::split("aXbxc", "x"), (QStringList {"a", "b", "c"}));
    EXPECT_EQ(text::split("", ","), QStringList {""});
    EXPECT_EQ(text::countFields("a,,b,", ","), 4);
    EXPECT_EQ(text::nthField("one TWO three", " ", 2), "TWO");
    EXPECT_EQ(text::nthField("one", " ", 3), "");
    EXPECT_EQ(text::nthField("one", " ", 0), "");
}

TEST(Text, SubstringsClipInsteadOfFailing)
{
    EXPECT_EQ(text::mid("abcdef", 2, 3), "bcd");
    EXPECT_EQ(text::mid("abcdef", 5), "ef");
    EXPECT_EQ(text::mid("abcdef", 7), "");
    EXPECT_EQ(text::mid("abcdef", 0, 2), "ab");
    EXPECT_EQ(text::mid("abc", 2, 0), "");
    EXPECT_EQ(text::left("abc", 5), "abc");
    EXPECT_EQ(text::left("abc", -1), "");
    EXPECT_EQ(text::right("abc", 2), "bc");
    EXPECT_EQ(text::mid(QString::fromUtf8("żółw"), 2, 2), QString::fromUtf8("ół")); // characters, not bytes
}

TEST(Text, TrimAndCase)
{
    EXPECT_EQ(text::trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(text::trimLeft("  a "), "a ");
    EXPECT_EQ(text::trimRight("  a \t"), "  a");
    EXPECT_EQ(text::upper(QString::fromUtf8("ärger")), QString::fromUtf8("ÄRGER"));
    EXPECT_TRUE(text::equals("HOMES", "homes"));
    EXPECT_EQ(text::compare("abc", "ABD"), -1);
    EXPECT_TRUE(text::startsWith("Samba3-1.dmg", "SAMBA3"));
}

TEST(Text, ValReadsTheLeadingNumber)
{
    struct Case { const char* in; double expected; };
    const Case cases[] = {
        {"12abc", 12}, {"  -3.5e2x", -350}, {"abc", 0}, {"", 0}, {"1.5", 1.5}, {"+7", 7},
        {"4e", 4}, {".5", 0.5}, {"-", 0}, {"&h1F", 31}, {"10.7.4", 10.7},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(text::val(c.in), c.expected) << c.in;
    EXPECT_EQ(text::valInt("99999999999"), 2147483647);
    EXPECT_EQ(text::valInt("-2.9"), -2);
}

TEST(Text, MessageLineBreaksBecomeLineFeeds)
{
    EXPECT_EQ(text::forDisplay("one\rtwo\r\nthree\nfour"), "one\ntwo\nthree\nfour");
    EXPECT_EQ(text::normalizeLineBreaks("a\nb", "\r"), "a\rb");
}

// The quick case conversions must give exactly what Qt's own give, whatever the text.
TEST(Text, QuickCaseConversionsAgreeWithQt)
{
    const QString samples[] = {
        "",
        "global/netbios name",
        "GLOBAL/Netbios Name",
        "Share_1/[x]=@`{~",
        QString::fromUtf8("Straße/Größe"),
        QString::fromUtf8("ÄRGER/ärger"),
        QString(QChar(0x212A)) + "elvin", // the Kelvin sign folds to an ASCII "k"
        QString(QChar(0x017F)) + "hare", // so does the long s
        QString::fromUtf8("İstanbul/ıi"),
        QString::fromUtf8("ﬀ/ǅ"),
        QString::fromUtf8("𐐀 Deseret"), // a letter outside the basic plane
        QString("lone ") + QChar(0xD800) + " surrogate",
    };
    for (const QString& s : samples) {
        EXPECT_EQ(text::caseFolded(s), s.toCaseFolded()) << qPrintable(s);
        QString upper = "pre-";
        text::appendUpper(upper, s);
        EXPECT_EQ(upper, "pre-" + s.toUpper()) << qPrintable(s);
        QString lower = "PRE-";
        text::appendLower(lower, s);
        EXPECT_EQ(lower, "PRE-" + s.toLower()) << qPrintable(s);
        EXPECT_EQ(text::isAscii(s), std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; }));
    }
}

/*
 * Pins down the text helpers: searching and cutting by positions that count from one, reading
 * numbers, line breaks, case conversion, and the round trip between bytes and QString. The round
 * trip rests on one mapping: a byte from 0x80 up that is no part of valid UTF-8 reads as the lone
 * surrogate 0xDC00 plus the byte, and is written back as that byte. Case conversion has to leave
 * these surrogates alone, and a decoder fed in pieces has to give what one read of the whole
 * gives.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace text = platform::text;

TEST(Text, FindCountsFromOneAndIgnoresCase)
{
    struct Case { const char* hay; const char* needle; int start; int expected; };
    // The result 0 means not found. A start of 0 acts as 1, an empty needle is found at the start
    // itself, and a start past the end finds nothing. From 6 in "Hello World" the "o" at 5 is
    // passed over and the one at 8 is found.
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
    // An empty search text matches nowhere, so the text comes back as it was.
    EXPECT_EQ(text::replaceAll("aaa", "", "b"), "aaa");
    EXPECT_EQ(text::split("aXbxc", "x"), (QStringList {"a", "b", "c"}));
    EXPECT_EQ(text::split("", ","), QStringList {""});
    // Empty fields count: "a", "", "b" and the "" after the last comma make 4.
    EXPECT_EQ(text::countFields("a,,b,", ","), 4);
    EXPECT_EQ(text::nthField("one TWO three", " ", 2), "TWO");
    // A field number outside the range, 0 included, gives an empty text and no failure.
    EXPECT_EQ(text::nthField("one", " ", 3), "");
    EXPECT_EQ(text::nthField("one", " ", 0), "");
}

TEST(Text, SubstringsClipInsteadOfFailing)
{
    EXPECT_EQ(text::mid("abcdef", 2, 3), "bcd");
    EXPECT_EQ(text::mid("abcdef", 5), "ef");
    EXPECT_EQ(text::mid("abcdef", 7), "");
    // A start of 0 is moved to 1 and the length stays 2, so the result is "ab" and not just "a".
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
    // The result is exactly -1, not just some negative number.
    EXPECT_EQ(text::compare("abc", "ABD"), -1);
    EXPECT_TRUE(text::startsWith("Samba3-1.dmg", "SAMBA3"));
}

TEST(Text, ValReadsTheLeadingNumber)
{
    struct Case { const char* in; double expected; };
    // Reading stops at the first character that cannot continue the number: "-3.5e2x" gives -3.5
    // times 100, "4e" keeps 4 because no digit follows the exponent, and "10.7.4" ends at the
    // second point. After "&h" the digits are hexadecimal, so 1F is 16 + 15 = 31.
    const Case cases[] = {
        {"12abc", 12}, {"  -3.5e2x", -350}, {"abc", 0}, {"", 0}, {"1.5", 1.5}, {"+7", 7},
        {"4e", 4}, {".5", 0.5}, {"-", 0}, {"&h1F", 31}, {"10.7.4", 10.7},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(text::val(c.in), c.expected) << c.in;
    // A value too large for an int is held at the largest int; a fraction is cut toward zero, so
    // -2.9 gives -2 and not -3.
    EXPECT_EQ(text::valInt("99999999999"), 2147483647);
    EXPECT_EQ(text::valInt("-2.9"), -2);
}

TEST(Text, MessageLineBreaksBecomeLineFeeds)
{
    // "\r\n" has to count as one break; taken as two it would put an empty line between "two" and
    // "three".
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
    };
    for (const QString& s : samples) {
        EXPECT_EQ(text::caseFolded(s), s.toCaseFolded()) << qPrintable(s);
        // The text already in the target has the opposite case, so a conversion that reached
        // beyond the appended part would show.
        QString upper = "pre-";
        text::appendUpper(upper, s);
        EXPECT_EQ(upper, "pre-" + s.toUpper()) << qPrintable(s);
        QString lower = "PRE-";
        text::appendLower(lower, s);
        EXPECT_EQ(lower, "PRE-" + s.toLower()) << qPrintable(s);
        EXPECT_EQ(text::isAscii(s), std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; }));
    }
    // Where Qt puts U+FFFD for a surrogate alone, a byte read (fromBytes) is kept.
    const QString read = text::fromBytes("gr\xfc\xdf" "e \xc3\xa4 \xf0\x90\x90\xa8");
    // The bytes fc and df are not valid UTF-8 here and stay, while "ä" (c3 a4) becomes "Ä" (c3 84)
    // and U+10428 becomes U+10400, its last byte going from a8 to 80.
    EXPECT_EQ(text::toBytes(text::upper(read)), "GR\xfc\xdf" "E \xc3\x84 \xf0\x90\x90\x80");
    EXPECT_EQ(text::toBytes(text::lower(read)), "gr\xfc\xdf" "e \xc3\xa4 \xf0\x90\x90\xa8");
    EXPECT_EQ(text::toBytes(text::caseFolded(read)), "gr\xfc\xdf" "e \xc3\xa4 \xf0\x90\x90\xa8");
    // Two different unreadable bytes must stay different after folding; if both became U+FFFD, the
    // two texts would compare as equal.
    EXPECT_NE(text::caseFolded(text::fromBytes("a\xfc")), text::caseFolded(text::fromBytes("a\xe9")));
}

namespace {

// Builds a text from single UTF-16 units, so that it can hold lone surrogates, which valid UTF-8
// cannot express.
QString units(std::initializer_list<char16_t> codes)
{
    QString s;
    for (const char16_t c : codes)
        s += QChar(c);
    return s;
}

} // namespace

// smb.conf's bytes read as text and written back unchanged, whatever character set they are in.
TEST(Text, BytesReadAsTextComeBackByteForByte)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    // A sequence that is not valid is kept byte by byte: e2 82 with nothing after it gives 0xDCE2
    // and 0xDC82. Overlong forms, encoded surrogates and values past U+10FFFF are treated the same
    // way, because reading them as characters would give two byte strings the same text, and only
    // one of them could be written back.
    const Case cases[] = {
        {"UTF-8", "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac \xf0\x9f\x93\x81",
         QString::fromUtf8("Grüße € ") + QChar(0xD83D) + QChar(0xDCC1)},
        {"Latin-1", "f\xfcr Gr\xfc\xdf" "e", "f" + units({0xDCFC}) + "r Gr" + units({0xDCFC, 0xDCDF}) + "e"},
        {"a sequence cut short", "\xe2\x82", units({0xDCE2, 0xDC82})},
        {"a sequence cut short by ASCII", "\xf0\x9f\x93!", units({0xDCF0, 0xDC9F, 0xDC93}) + "!"},
        {"a continuation byte alone", "a\x80z", "a" + units({0xDC80}) + "z"},
        {"overlong NUL", QByteArray("\xc0\x80", 2), units({0xDCC0, 0xDC80})},
        {"overlong slash in three bytes", "\xe0\x80\xaf", units({0xDCE0, 0xDC80, 0xDCAF})},
        {"overlong in four bytes", "\xf0\x80\x80\xaf", units({0xDCF0, 0xDC80, 0xDC80, 0xDCAF})},
        {"encoded high surrogate", "\xed\xa0\x80", units({0xDCED, 0xDCA0, 0xDC80})},
        {"encoded low surrogate", "\xed\xbf\xbf", units({0xDCED, 0xDCBF, 0xDCBF})},
        // What a byte reads as, encoded in UTF-8, is not that byte's text: the two stay apart.
        {"the UTF-8 of a byte's stand-in", "\xed\xb3\xbc", units({0xDCED, 0xDCB3, 0xDCBC})},
        {"last before the surrogates", "\xed\x9f\xbf", units({0xD7FF})},
        {"past U+10FFFF", "\xf4\x90\x80\x80", units({0xDCF4, 0xDC90, 0xDC80, 0xDC80})},
        {"U+10FFFF", "\xf4\x8f\xbf\xbf", units({0xDBFF, 0xDFFF})},
        {"bytes no UTF-8 uses", "\xc1\xbf\xf5\xff", units({0xDCC1, 0xDCBF, 0xDCF5, 0xDCFF})},
        {"a byte order mark stays", "\xef\xbb\xbf[global]", units({0xFEFF}) + "[global]"},
        {"NUL and a lone CR", QByteArray("a\0b\rc", 5), "a" + units({0, u'b', u'\r', u'c'})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text::fromBytes(c.bytes), c.text);
        EXPECT_EQ(text::toBytes(c.text), c.bytes);
    }

    // Every byte value alone, and every pair of them.
    for (int first = 0; first < 256; ++first) {
        const QByteArray one(1, char(first));
        const QString read = text::fromBytes(one);
        ASSERT_EQ(read.size(), 1);
        EXPECT_EQ(read[0].unicode(), first < 0x80 ? first : 0xDC00 + first);
        EXPECT_EQ(text::toBytes(read), one);
        for (int second = 0; second < 256; ++second) {
            const QByteArray two = one + char(second);
            // Only the round trip is compared here, not the length: some pairs form one character,
            // as c3 bc does, and others give two units.
            ASSERT_EQ(text::toBytes(text::fromBytes(two)), two) << first << ' ' << second;
        }
    }
    // Every three-byte start with a last byte of each kind, and what valid UTF-8 reads as Qt reads it.
    for (int lead = 0xC0; lead < 0x100; ++lead) {
        // The second byte runs from 0x70 to 0xCF, past both ends of the continuation bytes 0x80 to
        // 0xBF.
        for (int second = 0x70; second < 0xD0; ++second) {
            for (const char last : {'\x41', '\x80', '\xbf', '\xc0'}) {
                // The 9f lets a four-byte sequence complete, and the "!" shows that decoding picks
                // up again after it.
                const QByteArray bytes = QByteArray(1, char(lead)) + char(second) + last + "\x9f!";
                const QString read = text::fromBytes(bytes);
                ASSERT_EQ(text::toBytes(read), bytes) << lead << ' ' << second;
                if (QByteArrayView(bytes).isValidUtf8()) {
                    ASSERT_EQ(read, QString::fromUtf8(bytes)) << lead << ' ' << second;
                }
                // None of these inputs encodes U+FFFD itself (ef bf bd), so finding it would mean
                // that a byte was lost.
                EXPECT_FALSE(read.contains(QChar::ReplacementCharacter));
            }
        }
    }
}

TEST(Text, ASurrogateThatStandsForNoByteHasNoBytes)
{
    // Bytes are stood for by 0xDC80 to 0xDCFF alone. Both 0xDC7F and 0xDFFF lie outside that
    // range, and a low surrogate before a high one makes no pair.
    for (const QString& text : {units({0xD800}), "a" + units({0xDBFF}), units({0xDC00}) + "z", units({0xDC7F}),
                                units({0xDFFF, 0xD800})}) {
        EXPECT_EQ(text::toBytes(text), std::nullopt) << qPrintable(text);
        // A failed append must leave the target as it was, even where the start of the text, such
        // as the "a" before 0xDBFF, could have been written.
        QByteArray out = "kept";
        EXPECT_FALSE(text::appendBytes(out, text));
        EXPECT_EQ(out, "kept");
    }
    // A typed character next to a byte read: the one in UTF-8, the other as it was.
    QByteArray out = "x=";
    EXPECT_TRUE(text::appendBytes(out, units({0xDCFC}) + QString::fromUtf8("ü")));
    EXPECT_EQ(out, "x=\xfc\xc3\xbc");
}

TEST(Text, BytesInPiecesReadAsTheWholeDoes)
{
    // Holds valid sequences of two, three and four bytes, invalid bytes, and a sequence that the
    // end cuts short.
    const QByteArray bytes = "a\xc3\xbc\xe2\x82\xac\xf0\x9f\x93\x81\xfc\xe2\x82!\xed\xa0\x80\xf0\x9f";
    const QString whole = text::fromBytes(bytes);
    // Two cuts at every pair of positions give three pieces, some of them empty, so each sequence
    // is split at every place inside it.
    for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
        for (qsizetype cut2 = cut; cut2 <= bytes.size(); ++cut2) {
            text::BytesDecoder decoder;
            // While the last argument is false the decoder has to hold back an unfinished sequence
            // for the next piece. With true it gives out what is left, here f0 9f, as two
            // surrogates. It carries state, so each pair of cuts needs a new one.
            QString read = decoder.decode(bytes.left(cut), false);
            read += decoder.decode(bytes.mid(cut, cut2 - cut), false);
            read += decoder.decode(bytes.mid(cut2), true);
            ASSERT_EQ(read, whole) << cut << ' ' << cut2;
        }
    }
}

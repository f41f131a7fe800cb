/*
 * Checks a property list module from four sides: values taken through normalized, write and read
 * in turn, the exact XML that write emits, the documents that read accepts or refuses, and an
 * exchange of files with Python's plistlib. normalized comes first because it turns a value into
 * one of the kinds the format holds, or refuses it; write is then handed such kinds. The tests
 * share the helpers roundTrip and utc but no state, so they can run in any order.
 */
#include "platform/property_list.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cmath>
#include <limits>

using platform::Variant;
namespace PropertyList = platform::PropertyList;

namespace {

// Each value is normalized by itself, so a refused one is reported under its key and left out
// while the rest still go through write and read. If read gives nothing, the result is an empty
// map and the caller's comparisons fail as well. EXPECT is used because gtest's ASSERT macros need
// a function that returns void.
QVariantMap roundTrip(const QVariantMap& values)
{
    QVariantMap normalized;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const std::optional<Variant> value = PropertyList::normalized(it.value());
        EXPECT_TRUE(value.has_value()) << it.key().toStdString();
        if (value)
            normalized.insert(it.key(), *value);
    }
    const std::optional<QVariantMap> read = PropertyList::read(PropertyList::write(normalized));
    EXPECT_TRUE(read.has_value());
    return read.value_or(QVariantMap());
}

// Dates come back from read in UTC and in whole seconds, so expected values are built here with ms
// left at 0.
QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

} // namespace

TEST(PropertyList, TextsComeBackExactly)
{
    // A raw carriage return would not survive, since an XML parser turns both \r and \r\n into \n;
    // write has to escape it. The texts 1234 and true look like other kinds but must stay texts:
    // the element decides the kind, not the content.
    const QStringList texts = {
        "",
        "   ",
        "  padded  ",
        "<tag> & \"quotes\" 'single' ]]>",
        "line\rmac\r\nwindows\nunix\ttab",
        QString::fromUtf8("Gr\u00fc\u00dfe \u65e5\u672c \U0001F600"),
        "1234",
        "true",
    };
    QVariantMap values;
    for (int i = 0; i < texts.size(); ++i)
        values.insert(QString("k%1").arg(i), texts.at(i));
    const QVariantMap read = roundTrip(values);
    for (int i = 0; i < texts.size(); ++i) {
        const Variant value = read.value(QString("k%1").arg(i));
        SCOPED_TRACE(texts.at(i).toStdString());
        // A key missing from the map gives an invalid value whose text is empty too, so for the
        // empty text this check is what tells a lost entry from a kept one.
        EXPECT_EQ(value.typeId(), QMetaType::QString);
        EXPECT_EQ(value.toString(), texts.at(i));
    }
}

TEST(PropertyList, NumbersBooleansAndDatesKeepTheirKind)
{
    struct Case {
        const char* name;
        Variant given;
        Variant expected;
    };
    // Integers widen to qlonglong: 4000000000 is past the int maximum of 2147483647 but fits.
    // Reals become double, and 3.0 must not turn into an integer. Milliseconds are dropped, not
    // rounded, so 23:59:58.999 stays at second 58. A zoned date is moved to UTC: 01:00 on 5 July,
    // 7200 seconds ahead, is 23:00 on 4 July.
    const Case cases[] = {
        {"int", Variant(42), Variant(qlonglong(42))},
        {"negative", Variant(-7), Variant(qlonglong(-7))},
        {"uint", Variant(4000000000u), Variant(qlonglong(4000000000LL))},
        {"int64 max", Variant(std::numeric_limits<qlonglong>::max()),
         Variant(std::numeric_limits<qlonglong>::max())},
        {"int64 min", Variant(std::numeric_limits<qlonglong>::min()),
         Variant(std::numeric_limits<qlonglong>::min())},
        {"single", Variant(1.5f), Variant(1.5)},
        {"double", Variant(0.1), Variant(0.1)},
        {"tiny", Variant(5e-324), Variant(5e-324)},
        {"huge", Variant(-1.7976931348623157e308), Variant(-1.7976931348623157e308)},
        {"whole real", Variant(3.0), Variant(3.0)},
        {"infinity", Variant(std::numeric_limits<double>::infinity()),
         Variant(std::numeric_limits<double>::infinity())},
        {"true", Variant(true), Variant(true)},
        {"false", Variant(false), Variant(false)},
        {"date", Variant(utc(2012, 7, 4, 23, 59, 58)), Variant(utc(2012, 7, 4, 23, 59, 58))},
        {"date with ms", Variant(utc(2012, 7, 4, 23, 59, 58, 999)), Variant(utc(2012, 7, 4, 23, 59, 58))},
        {"zoned date", Variant(QDateTime(QDate(2012, 7, 5), QTime(1, 0), QTimeZone(7200))),
         Variant(utc(2012, 7, 4, 23, 0, 0))},
    };
    QVariantMap values;
    for (const Case& c : cases)
        values.insert(c.name, c.given);
    const QVariantMap read = roundTrip(values);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Variant value = read.value(c.name);
        // Comparing values alone is too weak, as Qt compares numbers of different types by value:
        // an integer 3 would pass for the real 3.0.
        EXPECT_EQ(value.typeId(), c.expected.typeId());
        EXPECT_EQ(value, c.expected);
    }

    // NaN is unequal to itself, so it cannot stand in the table above. A lost entry would convert
    // to 0 and still fail the check.
    const QVariantMap nan = roundTrip({{"nan", std::numeric_limits<double>::quiet_NaN()}});
    EXPECT_TRUE(std::isnan(nan.value("nan").toDouble()));
}

TEST(PropertyList, ArraysAndDictionariesNest)
{
    const QVariantMap inner{{"depth", 2}, {"list", QStringList{"x", "y"}}};
    const QVariantMap values{
        {"empty array", QVariantList()},
        {"empty dict", QVariantMap()},
        {"mixed", QVariantList{1, "two", 3.5, true, QVariantList{QVariantMap{{"k", "v"}}}}},
        {"outer", QVariantMap{{"text", "t"}, {"inner", inner}}},
    };
    // Normalizing reaches every depth: the int at outer/inner/depth becomes a qlonglong, and the
    // string list beside it a general list. Empty containers must come back as empty containers
    // and not vanish.
    const QVariantMap expected{
        {"empty array", QVariantList()},
        {"empty dict", QVariantMap()},
        {"mixed", QVariantList{qlonglong(1), "two", 3.5, true, QVariantList{QVariantMap{{"k", "v"}}}}},
        {"outer", QVariantMap{{"text", "t"},
                              {"inner", QVariantMap{{"depth", qlonglong(2)},
                                                    {"list", QVariantList{"x", "y"}}}}}},
    };
    EXPECT_EQ(roundTrip(values), expected);
}

TEST(PropertyList, KindsAPropertyListCannotHoldAreRefusedWhole)
{
    // The qulonglong maximum is refused because it does not fit a signed 64-bit integer, and the
    // default QDateTime because it is invalid. The last three hide a bad value inside a list or
    // map: one such item makes normalized refuse the whole value instead of dropping the item.
    const Variant refused[] = {
        Variant(),
        Variant(QColor(Qt::red)),
        Variant(QByteArray("bytes")),
        Variant(QDate(2012, 1, 1)),
        Variant(QDateTime()),
        Variant(std::numeric_limits<qulonglong>::max()),
        Variant(QVariantList{1, QColor(Qt::red)}),
        Variant(QVariantMap{{"ok", 1}, {"deep", QVariantMap{{"colour", QColor(Qt::blue)}}}}),
        Variant(QVariantList{Variant()}),
    };
    for (const Variant& value : refused) {
        // An invalid value has no type name to show, so the trace names it by hand.
        SCOPED_TRACE(value.typeName() ? value.typeName() : "invalid");
        EXPECT_FALSE(PropertyList::normalized(value).has_value());
    }
}

TEST(PropertyList, WritesTheAppleXmlForm)
{
    // These values already have the kinds that normalized gives, since write is called here
    // without it. QVariantMap keeps its keys sorted, with capitals before small letters, so
    // EditWindow.Left comes first and when last, whatever the order here.
    const QVariantMap values{
        {"EditWindow.Left", qlonglong(10)},
        {"donated", false},
        {"lastReminded", "5184001"},
        {"notifiedDonation", true},
        {"ratio", 0.25},
        {"when", utc(2012, 7, 4, 5, 6, 7)},
        {"list", QVariantList{"a", qlonglong(-1)}},
        {"nested", QVariantMap{{"x", QString()}}},
    };
    // Compared byte for byte, so indentation by tabs, the space in the empty true and false
    // elements, and the final line feed all count. An empty text is written as an opening and a
    // closing tag, not as one empty element.
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n"
        "\t<dict>\n"
        "\t\t<key>EditWindow.Left</key>\n"
        "\t\t<integer>10</integer>\n"
        "\t\t<key>donated</key>\n"
        "\t\t<false />\n"
        "\t\t<key>lastReminded</key>\n"
        "\t\t<string>5184001</string>\n"
        "\t\t<key>list</key>\n"
        "\t\t<array>\n"
        "\t\t\t<string>a</string>\n"
        "\t\t\t<integer>-1</integer>\n"
        "\t\t</array>\n"
        "\t\t<key>nested</key>\n"
        "\t\t<dict>\n"
        "\t\t\t<key>x</key>\n"
        "\t\t\t<string></string>\n"
        "\t\t</dict>\n"
        "\t\t<key>notifiedDonation</key>\n"
        "\t\t<true />\n"
        "\t\t<key>ratio</key>\n"
        "\t\t<real>0.25</real>\n"
        "\t\t<key>when</key>\n"
        "\t\t<date>2012-07-04T05:06:07Z</date>\n"
        "\t</dict>\n"
        "</plist>\n";
    EXPECT_EQ(PropertyList::write(values), expected);
}

TEST(PropertyList, RefusesDocumentsThatAreNoDictionaryPropertyList)
{
    // Each document breaks one thing: no XML, an unclosed element, a missing plist root, a top
    // value that is no dictionary or is there twice, a key without a value, a value without a key,
    // content that does not fit its element, or an element that is not accepted. 12x must not be
    // read as 12, and a bad item deep in an array refuses the whole document.
    const char* documents[] = {
        "",
        "not xml at all",
        "<plist><dict><key>a</key><string>x</string>",
        "<dict><key>a</key><string>x</string></dict>",
        "<plist version=\"1.0\"><array/></plist>",
        "<plist version=\"1.0\"><dict/><dict/></plist>",
        "<plist><dict><key>a</key></dict></plist>",
        "<plist><dict><string>x</string></dict></plist>",
        "<plist><dict><key>a</key><integer>12x</integer></dict></plist>",
        "<plist><dict><key>a</key><real>one</real></dict></plist>",
        "<plist><dict><key>a</key><date>yesterday</date></dict></plist>",
        "<plist><dict><key>a</key><data>AAAA</data></dict></plist>",
        "<plist><dict><key>a</key><array><string>x</string><color/></array></dict></plist>",
    };
    for (const char* document : documents) {
        SCOPED_TRACE(document);
        EXPECT_FALSE(PropertyList::read(document).has_value());
    }
}

TEST(PropertyList, ReadsLayoutAndCommentsOfOtherWriters)
{
    // Space between elements and around a number carries no meaning, so " 7 " reads as 7 and an
    // array holding only line breaks is empty. CDATA content is taken literally, markup characters
    // included.
    const QByteArray document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\r\n"
        "<plist version=\"1.0\">\r\n<!-- written by hand -->\r\n<dict>\r\n"
        "  <key>a</key>  <integer> 7 </integer>\r\n"
        "  <key>b</key>\r\n  <array>\r\n  </array>\r\n"
        "  <key>c</key><string><![CDATA[<raw>]]></string>\r\n"
        "  <key>d</key><real>-infinity</real>\r\n"
        "</dict>\r\n</plist>\r\n";
    const std::optional<QVariantMap> read = PropertyList::read(document);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->value("a"), Variant(qlonglong(7)));
    EXPECT_EQ(read->value("b"), Variant(QVariantList()));
    EXPECT_EQ(read->value("c"), Variant("<raw>"));
    EXPECT_EQ(read->value("d"), Variant(-std::numeric_limits<double>::infinity()));
}

// Another implementation of the format, in another process, reads what we write and writes what we
// read.
TEST(PropertyList, AgreesWithPythonsPlistlib)
{
    const QString python = "/usr/bin/python3";
    // execute gives a negative number when the program cannot be started, so a missing interpreter
    // skips the test just as a missing module does.
    if (QProcess::execute(python, {"-c", "import plistlib"}) != 0)
        GTEST_SKIP() << "no python3 with plistlib";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ours = dir.filePath("ours.plist");
    const QString theirs = dir.filePath("theirs.plist");
    {
        // The inner block closes the file, which flushes it, before Python opens it.
        QFile file(ours);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PropertyList::write(QVariantMap{
            {"i", qlonglong(-5)}, {"r", 2.5}, {"s", QString::fromUtf8("x<\u00e9>")}, {"t", true},
            {"d", utc(2012, 7, 4, 5, 6, 7)}, {"a", QVariantList{"p", qlonglong(1)}},
            {"n", QVariantMap{{"f", false}}}}));
    }
    // The two-argument arg fills both places in one pass, so a percent sign in the first path is
    // not taken for a place marker. The added quotes make each path a Python string.
    const QString script = QString(
        "import plistlib, datetime\n"
        "with open(%1, 'rb') as f: p = plistlib.load(f)\n"
        "assert p == {'i': -5, 'r': 2.5, 's': 'x<\\u00e9>', 't': True,\n"
        "  'd': datetime.datetime(2012, 7, 4, 5, 6, 7), 'a': ['p', 1], 'n': {'f': False}}, p\n"
        "with open(%2, 'wb') as f: plistlib.dump({'big': 2**62, 'when': datetime.datetime(2001, 2, 3, 4, 5, 6),\n"
        "  'list': [1.25, 'z'], 'yes': True, 'dict': {'k': 'v'}}, f)\n")
                               .arg("'" + ours + "'", "'" + theirs + "'");
    QProcess process;
    process.start(python, {"-c", script});
    ASSERT_TRUE(process.waitForFinished(30000));
    // A failed Python assert ends with a nonzero code and prints p, the dictionary it loaded, to
    // standard error, which becomes the message here.
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    QFile file(theirs);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<QVariantMap> read = PropertyList::read(file.readAll());
    ASSERT_TRUE(read.has_value());
    // 2**62 lies far beyond 32 bits but below the signed 64-bit limit, so a narrower integer on
    // the way would show.
    EXPECT_EQ(*read, (QVariantMap{{"big", qlonglong(1) << 62},
                                  {"when", utc(2001, 2, 3, 4, 5, 6)},
                                  {"list", QVariantList{1.25, "z"}},
                                  {"yes", true},
                                  {"dict", QVariantMap{{"k", "v"}}}}));
}

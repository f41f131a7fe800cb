// Values compared as Samba 4.17 reads them: aliases and spellings Samba reads alike compare equal,
// everything it reads apart does not; the enumerations of the machine's catalogue are all known, and
// the machine's testparm reads each written spelling as the form says.
#include "sambaconfig/samba_value_rules.h"

#include "support/qt_printers.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>

using namespace sambaconfig;

namespace {

// An absolute path, so the two tests that consult the installed Samba do not depend on PATH. Where
// no file exists at it, both tests skip instead of failing.
const char* const kTestparm = "/usr/bin/testparm";

// One comparison. The descriptor is text in the shape of testparm's catalogue: the type, a comma,
// for an enumeration its names parted by "|", then flags. An empty descriptor stands for a
// parameter that has none.
struct FormCase {
    const char* descriptor;
    const char* a;
    const char* b;
    // Expected equality of the two forms, not of the two texts: "010" and "8" differ as text, but
    // both read as the integer 8, so their case says true.
    bool same;
};

// GoogleTest finds this operator through the namespace of FormCase and prints a failing case with
// it. Without it the report would show the struct's raw bytes, which are mostly pointers.
std::ostream& operator<<(std::ostream& out, const FormCase& c)
{
    return out << c.descriptor << " [" << c.a << "] vs [" << c.b << "]";
}

// The list names the spellings but does not tell which of them share a value. The cases expect
// mandatory and required to be alike, and desired and required to be apart, so that grouping has
// to come from the rules under test.
const char* const kSigning = "P_ENUM,default|No|False|0|Off|disabled|if_required|Yes|True|1|On|enabled|auto|desired|"
                             "required|mandatory|force|forced|enforced,";
// Auto is a value of its own here, while under kSigning it equals Yes. The same word can therefore
// not be judged without the list it belongs to.
const char* const kBoolAuto = "P_ENUM,No|False|0|Yes|True|1|Auto,";
// SMB3 and SMB3_11 are one value, but SMB2 and SMB2_02 are two, so no general rule about the short
// names would satisfy the cases.
const char* const kProtocol = "P_ENUM,default|SMB2|SMB3|SMB3_11|SMB3_02|SMB3_00|SMB2_10|SMB2_02|NT1|LANMAN2|LANMAN1|CORE|"
                              "COREPLUS|CORE+,";
// Names with blanks in them: "baduser" has to match "Bad User", while "Bad User" and "Bad Uid"
// must stay apart.
const char* const kMapToGuest = "P_ENUM,Never|Bad User|Bad Password|Bad Uid,";

// The instantiation below runs these cases as the suite Types/SambaValueForms, so the plain TESTs
// that are also called SambaValueForms form a suite of their own and need no parameter.
class SambaValueForms : public testing::TestWithParam<FormCase> {};

TEST_P(SambaValueForms, CompareAsSambaReadsThem)
{
    const FormCase& c = GetParam();
    // Both spellings go through the same descriptor and only their equality is checked, so the
    // text of a form may change freely. The cases hold letters beyond ASCII, hence fromUtf8.
    const QString a = sambaValueForm(QString::fromUtf8(c.descriptor), QString::fromUtf8(c.a));
    const QString b = sambaValueForm(QString::fromUtf8(c.descriptor), QString::fromUtf8(c.b));
    EXPECT_EQ(a == b, c.same) << a.toStdString() << " / " << b.toStdString();
}

// The overflow cases in numbers: 4294967297 is 2^32 + 1 and keeps 1 in an int; twenty nines exceed
// strtol's range, and the low 32 bits of its maximum are -1. Octal 037777777777 is 2^32 - 1, the
// same bits as -1, and 040000000000 is 2^32, which leaves 0. For sizes, 2047M is 2146435072 and
// still fits below INT_MAX, while 2G is one above it. 18014398509481985K is (2^54 + 1) * 1024 =
// 2^64 + 1024, which wraps to 1024 in 64 bits, the same as 1K.
INSTANTIATE_TEST_SUITE_P(Types, SambaValueForms, testing::Values(
    // Booleans: set_boolean's words, case and blanks ignored; an unreadable word equals nothing valid.
    FormCase{"P_BOOL,", "yes", "True", true}, FormCase{"P_BOOL,", "on", "1", true},
    FormCase{"P_BOOL,", "OFF", "false", true}, FormCase{"P_BOOL,", "y e s", "yes", true},
    FormCase{"P_BOOL,", "yes", "no", false}, FormCase{"P_BOOL,", "maybe", "no", false},
    FormCase{"P_BOOL,", "maybe", "yes", false}, FormCase{"P_BOOL,", "", "no", false},
    FormCase{"P_BOOLREV,FLAG_SYNONYM (inverse synonym of read only)", "Yes", "true", true},
    FormCase{"P_BOOLREV,FLAG_SYNONYM (inverse synonym of read only)", "Yes", "no", false},
    // Integers: strtol base 0 into an int; an empty value is -1.
    FormCase{"P_INTEGER,", "010", "8", true}, FormCase{"P_INTEGER,", "0x10", "16", true},
    FormCase{"P_INTEGER,", "010", "10", false}, FormCase{"P_INTEGER,", "+5", "5", true},
    FormCase{"P_INTEGER,", "12abc", "12", true}, FormCase{"P_INTEGER,", "abc", "0", true},
    FormCase{"P_INTEGER,", "", "-1", true}, FormCase{"P_INTEGER,", "", "0", false},
    FormCase{"P_INTEGER,", "4294967297", "1", true}, FormCase{"P_INTEGER,", "0b11", "0", true},
    FormCase{"P_INTEGER,", "99999999999999999999", "-1", true}, FormCase{"P_INTEGER,", "100", "1000", false},
    // Octal: sscanf %o; no octal digit at all is refused.
    FormCase{"P_OCTAL,", "0755", "755", true}, FormCase{"P_OCTAL,", "0755", "0744", false},
    FormCase{"P_OCTAL,", "78", "7", true}, FormCase{"P_OCTAL,", "-1", "037777777777", true},
    FormCase{"P_OCTAL,", "040000000000", "0", true}, FormCase{"P_OCTAL,", "9", "0", false},
    FormCase{"P_OCTAL,", "rwx", "0", false},
    // Sizes: conv_str_size_error, up to INT_MAX.
    FormCase{"P_BYTES,", "1K", "1024", true}, FormCase{"P_BYTES,", "1 k", "1024", true},
    FormCase{"P_BYTES,", "1M", "1048576", true}, FormCase{"P_BYTES,", "0P", "0", true},
    FormCase{"P_BYTES,", "1K", "1000", false}, FormCase{"P_BYTES,", "1KB", "1024", false},
    FormCase{"P_BYTES,", "2047M", "2146435072", true},
    FormCase{"P_BYTES,", "2G", "0", false}, FormCase{"P_BYTES,", "-0", "0", false},
    FormCase{"P_BYTES,", "18014398509481985K", "1K", true},
    // Enumerations: strwicmp against the names, aliases one value.
    FormCase{kSigning, "mandatory", "required", true}, FormCase{kSigning, "FORCED", "enforced", true},
    FormCase{kSigning, "auto", "Yes", true}, FormCase{kSigning, "auto", "default", false},
    FormCase{kSigning, "disabled", "off", true}, FormCase{kSigning, "desired", "required", false},
    FormCase{kBoolAuto, "auto", "Yes", false}, FormCase{kBoolAuto, "0", "False", true},
    FormCase{kProtocol, "SMB3_11", "smb3", true}, FormCase{kProtocol, "SMB3_02", "SMB3", false},
    FormCase{kProtocol, "CORE+", "coreplus", true}, FormCase{kProtocol, "SMB2", "SMB2_02", false},
    FormCase{kMapToGuest, "bad user", "Bad User", true}, FormCase{kMapToGuest, "baduser", "Bad User", true},
    FormCase{kMapToGuest, "Bad User", "Bad Uid", false}, FormCase{kMapToGuest, "never", "nobody", false},
    FormCase{"P_ENUM,no|windows and unix|yes|unix only,", "yes", "Windows and Unix", true},
    FormCase{"P_ENUM,alpha|beta,", "ALPHA", "alpha", true}, FormCase{"P_ENUM,alpha|beta,", "alpha", "beta", false},
    // Lists: items as next_token makes them, their text exact.
    FormCase{"P_CMDLIST,", "a,b", "a, b", true}, FormCase{"P_CMDLIST,", "a;b\tc", "a b c", true},
    FormCase{"P_CMDLIST,", "\"a,b\" c", "a,b,c", false}, FormCase{"P_CMDLIST,", "\"a\" b", "a b", true},
    FormCase{"P_CMDLIST,", "\"eth0;capability=RSS,speed=10000000000\" lo",
             "eth0;capability=RSS,speed=10000000000 lo", false},
    FormCase{"P_CMDLIST,", "Users", "users", false}, FormCase{"P_CMDLIST,", "a \"\" b", "a b", false},
    FormCase{"P_CMDLIST,", "", ",", true}, FormCase{"P_CMDLIST,", "\"\"", "", false},
    FormCase{"P_LIST,", "+smb", "smb", false}, FormCase{"P_LIST,", "s3fs, rpc", "s3fs rpc", true},
    // Upper-cased strings: Samba's own case table.
    FormCase{"P_USTRING,", "workgroup", "WORKGROUP", true}, FormCase{"P_USTRING,", "grüße", "GRÜßE", true},
    FormCase{"P_USTRING,", "ı", "I", false}, FormCase{"P_USTRING,", "ς", "Σ", true},
    FormCase{"P_USTRING,", "µ", "Μ", false}, FormCase{"P_USTRING,", "A B", "AB", false},
    // A character parameter keeps the first byte only.
    FormCase{"P_CHAR,", "~", "~abc", true}, FormCase{"P_CHAR,", "~", "_", false},
    // Strings, and parameters without a descriptor, compare as written.
    FormCase{"P_STRING,", "%s", "%S", false}, FormCase{"P_STRING,", "Users", "users", false},
    FormCase{"P_STRING,", "a  b", "a b", false}, FormCase{"", "yes", "Yes", false},
    FormCase{"", "stream", "stream", true}));

TEST(SambaValueForms, RefusedValuesEqualNoAcceptedOne)
{
    // Every spelling Samba refuses must stay apart from every value it accepts, including the form
    // text itself written back as a value.
    const struct {
        const char* descriptor;
        // Each spelling fails its own type: "maybe" is no boolean word, "x" has no octal digit, 2G
        // is INT_MAX + 1, and "sometimes" is not among the names of kSigning.
        const char* refused;
    } cases[] = {{"P_BOOL,", "maybe"}, {"P_OCTAL,", "x"}, {"P_BYTES,", "2G"}, {kSigning, "sometimes"}};
    for (const auto& c : cases) {
        const QString descriptor = QString::fromUtf8(c.descriptor);
        const QString form = sambaValueForm(descriptor, QString::fromUtf8(c.refused));
        // Reading the form as a value must give something else. If it came back unchanged, a value
        // spelt like the form would compare equal to the refused spelling.
        EXPECT_NE(sambaValueForm(descriptor, form), form) << c.refused;
        // The same words are tried on each descriptor, so some are refused too: under P_BOOL
        // "default" is no boolean word, and "maybe" must differ from it as well.
        for (const char* accepted : {"0", "1", "yes", "no", "default", "required", "1024"})
            EXPECT_NE(form, sambaValueForm(descriptor, QString::fromLatin1(accepted))) << c.refused << " " << accepted;
    }
}

// Traced through one case: in a"b c"d e the quotes vanish and the blank between them does not
// separate, so the items are "ab cd" and "e". A run of separators makes no item, but a pair of
// quotes makes an empty one, and a quote left open takes the rest of the text.
TEST(SambaListItems, SplitAsSambaListParserDoes)
{
    const struct {
        const char* value;
        // Lists compare item by item, so order, letter case and empty items all count.
        QStringList items;
    } cases[] = {
        {"", {}},
        {" , ;\t", {}},
        {"a,b c;d\te", {"a", "b", "c", "d", "e"}},
        {"a,, ;b", {"a", "b"}},
        {"\"eth0;capability=RSS,speed=10000000000\" lo", {"eth0;capability=RSS,speed=10000000000", "lo"}},
        {"eth0;capability=RSS,speed=10000000000 lo", {"eth0", "capability=RSS", "speed=10000000000", "lo"}},
        {"a\"b c\"d e", {"ab cd", "e"}},
        {"a \"\" b", {"a", "", "b"}},
        {"x \"unterminated y, z", {"x", "unterminated y, z"}},
        {"@Domain Users", {"@Domain", "Users"}},
        {"+\"Domain Users\"", {"+Domain Users"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sambaListItems(QString::fromUtf8(c.value)), c.items) << c.value;
}

// Names are looked up as smb.conf may spell them, with case and blanks ignored. "netbios aliases"
// shows that sharing a first word with "netbios name" is not enough.
TEST(SambaMachineDefaults, NamesTheParametersWhoseDefaultComesFromTheMachine)
{
    EXPECT_TRUE(hasMachineDefault(u"netbios name"));
    EXPECT_TRUE(hasMachineDefault(u"NetBIOS Name"));
    EXPECT_TRUE(hasMachineDefault(u"netbiosname"));
    EXPECT_TRUE(hasMachineDefault(u"max open files"));
    EXPECT_FALSE(hasMachineDefault(u"workgroup"));
    EXPECT_FALSE(hasMachineDefault(u"netbios aliases"));
    // Ties the list to the lookup: a name that is listed must also be recognised, or callers of
    // the two functions would disagree about it.
    for (const QString& name : machineDefaultParameters())
        EXPECT_TRUE(hasMachineDefault(name)) << name.toStdString();
}

// The catalogue of the machine's Samba as "name=descriptor" lines, or empty without testparm.
QList<QPair<QString, QString>> machineCatalogue()
{
    // Stays empty also when testparm does not start or does not end within a minute; the caller
    // then skips.
    QList<QPair<QString, QString>> entries;
    if (!QFile::exists(QString::fromLatin1(kTestparm)))
        return entries;
    QProcess testparm;
    testparm.start(QString::fromLatin1(kTestparm), {QStringLiteral("--show-all-parameters")});
    if (!testparm.waitForFinished(60000))
        return entries;
    for (const QString& line : QString::fromUtf8(testparm.readAllStandardOutput()).split(u'\n')) {
        // The first "=" ends the name. Only a position above 0 counts: -1 means there is no "=",
        // and 0 would mean an empty name. Lines that open with "[" are headings.
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && !line.startsWith(u'['))
            entries.append({line.left(equals), line.mid(equals + 1)});
    }
    return entries;
}

TEST(SambaValueForms, EveryEnumerationOfTheMachinesCatalogueIsKnown)
{
    const auto catalogue = machineCatalogue();
    if (catalogue.isEmpty())
        GTEST_SKIP() << "no testparm on this machine";
    // Counted so that the test cannot pass by finding nothing to check, for instance if the
    // catalogue's layout changed.
    int enumerations = 0;
    for (const auto& [name, descriptor] : catalogue) {
        if (!descriptor.startsWith(QLatin1String("P_ENUM,")))
            continue;
        ++enumerations;
        // The second comma-separated field holds the names: "P_ENUM,no|yes,FLAG" gives "no" and
        // "yes".
        const QStringList names = descriptor.section(u',', 1, 1).split(u'|');
        for (const QString& value : names) {
            // A known enumeration's form is the name testparm prints, itself one of the names.
            const QString form = sambaValueForm(descriptor, value);
            EXPECT_TRUE(names.contains(form)) << name.toStdString() << ": " << value.toStdString();
            // Letter case does not count in enumerations, so the upper-case spelling must lead to
            // the same form.
            EXPECT_EQ(sambaValueForm(descriptor, value.toUpper()), form) << name.toStdString();
        }
    }
    EXPECT_GT(enumerations, 0);
}

TEST(SambaValueForms, TheMachinesTestparmReadsEachSpellingAsItsForm)
{
    if (!QFile::exists(QString::fromLatin1(kTestparm)))
        GTEST_SKIP() << "no testparm on this machine";
    // One share per case, so one run of testparm reads them all; testparm prints each value as
    // Samba holds it, which must have the form of the spelling written.
    const struct {
        const char* parameter;
        const char* descriptor;
        // Goes into smb.conf unchanged after " = ".
        const char* written;
    } cases[] = {
        {"server smb encrypt", kSigning, "mandatory"},
        {"inherit owner", "P_ENUM,no|windows and unix|yes|unix only,", "yes"},
        {"map readonly", "P_ENUM,no|false|0|yes|true|1|permissions|perms,", "PERMS"},
        {"case sensitive", kBoolAuto, "true"},
        {"read only", "P_BOOL,", "o f f"},
        {"max connections", "P_INTEGER,", "0x1f"},
        {"create mask", "P_OCTAL,", "644"},
        {"aio read size", "P_BYTES,", "2 k"},
        {"valid users", "P_CMDLIST,", "\"a b\",c;;d"},
        {"mangling char", "P_CHAR,", "_x"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("smb.conf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray text = "[global]\n";
    // The index names the section, which ties the output back to its case: case 5 becomes [s5]
    // with "max connections = 0x1f".
    for (size_t i = 0; i < std::size(cases); ++i)
        text += "[s" + QByteArray::number(int(i)) + "]\npath = /tmp\n" + cases[i].parameter + " = " + cases[i].written + "\n";
    file.write(text);
    // Closing flushes the text to disk; testparm is another process and would otherwise read an
    // incomplete file.
    file.close();
    QProcess testparm;
    // -s keeps testparm from waiting for a key press, and -v makes it print parameters that stand
    // at their default too.
    testparm.start(QString::fromLatin1(kTestparm), {QStringLiteral("-sv"), file.fileName()});
    ASSERT_TRUE(testparm.waitForFinished(60000));
    QString section;
    QHash<QString, QString> printed; // "section/parameter" -> value
    for (const QString& line : QString::fromUtf8(testparm.readAllStandardOutput()).split(u'\n')) {
        // Trimming also shortens an empty value's "name = " to "name =", which no longer contains
        // " = ". The last branch catches that line and cuts the two characters off the end.
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'['))
            section = trimmed.mid(1, trimmed.size() - 2);
        else if (const qsizetype equals = trimmed.indexOf(QLatin1String(" = ")); equals > 0)
            printed.insert(section + u'/' + trimmed.left(equals), trimmed.mid(equals + 3));
        else if (trimmed.endsWith(u'='))
            printed.insert(section + u'/' + trimmed.chopped(2), QString());
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString key = QStringLiteral("s%1/").arg(i) + QString::fromLatin1(cases[i].parameter);
        const QString descriptor = QString::fromUtf8(cases[i].descriptor);
        // A missing key would otherwise be read as an empty value and compared as if testparm had
        // printed it.
        ASSERT_TRUE(printed.contains(key)) << key.toStdString();
        // testparm prints lists with blanks between items and quotes around an item with a blank.
        EXPECT_EQ(sambaValueForm(descriptor, printed.value(key)), sambaValueForm(descriptor, QString::fromUtf8(cases[i].written)))
            << key.toStdString() << ": testparm printed " << printed.value(key).toStdString();
    }
}

} // namespace

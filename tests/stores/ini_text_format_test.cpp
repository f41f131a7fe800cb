// The INI text form: what the reader takes from a text and the exact bytes the writer gives back.
#include "ini_test_support.h"

#include "platform/text.h"
#include "stores/ini_file.h"
#include "stores/section_key.h"
#include "stores/store_errors.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

using stores::classINI_FILE;

namespace {

struct RoundTrip {
    const char* name;
    QByteArray input;
    QByteArray saved;
    // What saving the saved text, read back, gives, when it is not the same again.
    std::optional<QByteArray> savedAgain = std::nullopt;
};

void PrintTo(const RoundTrip& c, std::ostream* os)
{
    *os << c.name;
}

class IniRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

} // namespace

TEST_P(IniRoundTrip, LoadThenSaveGivesExactlyTheseBytes)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.conf");
    const QString out = dir.filePath("out.conf");
    writeBytes(in, GetParam().input);
    classINI_FILE loaded(in, false);

    classINI_FILE saved(out, false);
    saved.INI_Data = loaded.INI_Data;
    saved.Save();
    EXPECT_EQ(readBytes(out), GetParam().saved);

    // What the writer gives, the reader takes back unchanged.
    classINI_FILE reread(out, false);
    reread.Save();
    EXPECT_EQ(readBytes(out), GetParam().savedAgain.value_or(GetParam().saved));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, IniRoundTrip,
    ::testing::Values(
        RoundTrip{"EmptyModel", "", ""},
        RoundTrip{"OnlyNoise", "\n\n# nothing here\n", ""},
        RoundTrip{"TestparmOutputWithGlobalFirst",
                  "# Global parameters\n[global]\n\tworkgroup = WORKGROUP\n\tserver string = Samba Server\n\n"
                  "[Data]\n\tread only = No\n",
                  "\n[GLOBAL]\nserver string=Samba Server\nworkgroup=WORKGROUP\n\n[DATA]\nread only=No\n"},
        RoundTrip{"GlobalGoesFirstWhereverItStands", "[Data]\npath=/d\n[aaa]\npath=/a\n[global]\nworkgroup=W\n",
                  "\n[GLOBAL]\nworkgroup=W\n\n[AAA]\npath=/a\n\n[DATA]\npath=/d\n"},
        RoundTrip{"LoneBackslashKeepsOnlyTheHeader", "[global]\nwinbind separator = \\\n", "\n[GLOBAL]\n", ""},
        RoundTrip{"BlankSortsBeforeSlash", "[my]\na=1\n[my share]\nb=2\n", "\n[MY SHARE]\nb=2\n\n[MY]\na=1\n"},
        RoundTrip{"FurtherEqualsBelongToTheValue", "[s]\na = b = c\n", "\n[S]\na=b = c\n"},
        RoundTrip{"CommentLikeLines", "[s]\n# comment\n; hosts allow = 127.\n#x=1\n;\n",
                  "\n[S]\n#x=1\n; hosts allow=127.\n"},
        RoundTrip{"EmptyNamesAndValuesAreDropped", "[s]\nname =\nname2=\n=value\n = \nok = 1\n", "\n[S]\nok=1\n"},
        RoundTrip{"LinesBeforeTheFirstHeaderAndUnderAnEmptyOne", "x=1\n[]\ny=2\n[s]\nz=3\n", "\n[S]\nz=3\n"},
        // Samba reads "[my   homes]" as "my homes" and keeps a blank at either end of a name.
        RoundTrip{"HeadersTakeSambasFormAndMergeAcrossLetterCase",
                  "[my   homes]\npath=/a\n[MY HOMES]\nPath=/b\ncomment=c\n[ lead]\npath=/l\n[  ]\ny=3\n[global] ; main\n",
                  "\n[ ]\ny=3\n\n[ LEAD]\npath=/l\n\n[MY HOMES]\ncomment=c\npath=/b\n"},
        // Letters beyond ASCII keep their case and tell sections apart, as Samba tells them.
        RoundTrip{"NamesUnicodeFoldsTogetherStayApart", "[\u00b5]\npath=/micro\n[\u039c]\npath=/mu\n[\u017f]\na=1\n[s]\nb=2\n",
                  "\n[S]\nb=2\n\n[\u017f]\na=1\n\n[\u00b5]\npath=/micro\n\n[\u039c]\npath=/mu\n"},
        // Samba copies only a section it has read: a source goes before its copies, in a chain too.
        // Samba reads a loop through a section opened again: its first section goes first without its
        // copy line, and again with it after the rest of the loop.
        RoundTrip{"CopiedSectionsGoBeforeTheirCopies",
                  "[global]\nw=1\n[child]\ncopy = zbase\n[zbase]\npath=/z\n[a1]\ncopy=m2\n[m2]\ncopy = Z3\n[z3]\np=3\n"
                  "[loop1]\ncopy=loop2\n[loop2]\ncopy=loop1\n[self]\ncopy=self\n",
                  "\n[GLOBAL]\nw=1\n\n[Z3]\np=3\n\n[M2]\ncopy=Z3\n\n[A1]\ncopy=m2\n\n[ZBASE]\npath=/z\n\n[CHILD]\ncopy=zbase\n"
                  "\n[LOOP1]\n\n[LOOP2]\ncopy=loop1\n\n[LOOP1]\ncopy=loop2\n\n[SELF]\ncopy=self\n"},
        // A copy finds its source as Samba does, by the name lowered by Samba's case table; its line
        // comes first, since Samba copies parametric options over those set before it.
        RoundTrip{"ACopyFindsItsSourceAsSambaDoesAndComesFirst",
                  "[c]\nacl:x = 1\ncopy = \u00c9\n[\u00e9]\npath=/e\nb:y=2\n[d]\npath=/d\ncopy=\u00e9\n",
                  "\n[\u00e9]\nb:y=2\npath=/e\n\n[C]\ncopy=\u00c9\nacl:x=1\n\n[D]\ncopy=\u00e9\npath=/d\n"},
        // A section ends at the key's last "/": a share's name may hold one, a parameter's never does.
        // A "/" in a section name is the section's, one in a parameter name the parameter's.
        RoundTrip{"SlashesBelongToTheSectionName", "[a/b]\npath = /srv/ab\n[a]\npath = /srv/a\nx/y:z = 1\n",
                  "\n[A]\npath=/srv/a\nx/y:z=1\n\n[A/B]\npath=/srv/ab\n"},
        RoundTrip{"HalfHeadersAreNoHeaders", "[s]\n[\n]\na=1\n[global] ; main\n", "\n[S]\na=1\n"},
        RoundTrip{"CrLfAndNoFinalLineEnd", "[s]\r\na = 1\r\nb = 2", "\n[S]\na=1\nb=2\n"},
        RoundTrip{"InnerBlanksStayOuterOnesGo", "[s]\n\t Log  File \t=\t a  b \t\n", "\n[S]\nlog  file=a  b\n"},
        // Only ASCII letters are upper-cased: Samba would not find "ქართ" by its upper-cased letters.
        RoundTrip{"NamesBeyondAscii", "[Grüße]\n Größe Ä = Wert ä\nPath=/ü\n[ქართ]\npath=/k\n",
                  "\n[GRüßE]\ngröße ä=Wert ä\npath=/ü\n\n[ქართ]\npath=/k\n"},
        // Samba ends a line at LF only, and takes blanks to be C's: what else a value holds is its own.
        RoundTrip{"LoneCarriageReturnsStayInTheirLines",
                  "[a\rb]\r\n\tcomment = Team docs\rwriteable = yes\rguest ok = yes\r\n\tpath = /p\r\n",
                  "\n[A\rB]\ncomment=Team docs\rwriteable = yes\rguest ok = yes\npath=/p\n"},
        // A run of blanks in a section name is its first blank for Samba, a carriage return too.
        RoundTrip{"SectionWithCarriageReturnBesideABlank", "[a\r b]\npath = /tmp\n", "\n[A\rB]\npath=/tmp\n"},
        RoundTrip{"BytesThatAreNoUtf8StayAsTheyWere", "[Gr\xfc\xdf" "e]\n\tPath = /srv/f\xfcr \xed\xa0\x80\n",
                  "\n[GR\xfc\xdf" "E]\npath=/srv/f\xfcr \xed\xa0\x80\n"},
        RoundTrip{"OnlyCBlanksAreTrimmed", "[s]\n\tcomment = \xc2\xa0x\xc2\xa0\xc2\x85 \x0b\n",
                  "\n[S]\ncomment=\xc2\xa0x\xc2\xa0\xc2\x85\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(IniRoundTrip, ATextAtHandGivesTheModelItsFileWould)
{
    // The model's own file is neither read nor written.
    QTemporaryDir dir;
    const QString file = dir.filePath("own.conf");
    writeBytes(file, "[other]\nx=1\n");
    const auto model = classINI_FILE::ofText(file, platform::text::fromBytes(GetParam().input));
    EXPECT_EQ(model->filePath(), file);
    EXPECT_EQ(readBytes(file), "[other]\nx=1\n");

    const QString in = dir.filePath("in.conf");
    writeBytes(in, GetParam().input);
    const classINI_FILE loaded(in, false);
    EXPECT_EQ(model->INI_Data->entries().size(), loaded.INI_Data->entries().size());
    for (qsizetype i = 0; i < loaded.INI_Data->count(); ++i) {
        EXPECT_EQ(model->INI_Data->key(int(i)), loaded.INI_Data->key(int(i)));
        EXPECT_EQ(model->INI_Data->valueAt(int(i)), loaded.INI_Data->valueAt(int(i)));
    }
}

TEST(IniTextFormat, LoadReadsTheTestparmExample)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath("t"), "# Global parameters\n[global]\n\tworkgroup = WORKGROUP\n[Data]\n\tread only = No");
    classINI_FILE ini(dir.filePath("t"), false);
    EXPECT_EQ(ini.INI_Data->keys(), (QStringList{"GLOBAL/workgroup", "DATA/read only"}));
    EXPECT_EQ(ini.Get("data", "read only", ""), "No");
}

TEST(IniTextFormat, LoadStartsAfreshAndLeavesTheOldDictionaryToItsHolder)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath("t"), "[s]\na=1\n");
    classINI_FILE ini(dir.filePath("t"), false);
    const platform::DictionaryRef before = ini.INI_Data;
    writeBytes(dir.filePath("t"), "[s]\nb=2\n");
    ini.Load();
    EXPECT_EQ(ini.INI_Data->keys(), QStringList{"S/b"});
    EXPECT_EQ(before->keys(), QStringList{"S/a"});
}

TEST(IniTextFormat, AFileThatCannotBeReadIsAnErrorNotAnEmptyModel)
{
    QTemporaryDir dir;
    // A folder stands where the file should be.
    ASSERT_TRUE(QDir(dir.path()).mkdir("conf"));
    EXPECT_THROW(classINI_FILE(dir.filePath("conf"), false), stores::FileError);
}

TEST(IniTextFormat, ASaveThatCannotBeWrittenIsAnError)
{
    QTemporaryDir dir;
    classINI_FILE ini(dir.filePath("no-such-folder/out.conf"), false);
    ini.Put("global", "workgroup", "W");
    EXPECT_THROW(ini.Save(), stores::FileError);
}

TEST(IniTextFormat, SaveReplacesTheFileAndLeavesTheModelAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.conf");
    writeBytes(path, "a much longer earlier content that must not survive in any part\n");
    classINI_FILE ini(path, false);
    ini.INI_Data->clear();
    ini.Put("global", "workgroup", "W");
    ini.INI_Data->setValue("no section", "skipped");
    const QStringList keysBefore = ini.INI_Data->keys();
    ini.Save();
    EXPECT_EQ(readBytes(path), "\n[GLOBAL]\nworkgroup=W\n");
    EXPECT_EQ(ini.INI_Data->keys(), keysBefore);
}

namespace {

struct Unwritable {
    const char* name;
    QString section;
    QString key;
    QString value;
};

void PrintTo(const Unwritable& c, std::ostream* os)
{
    *os << c.name;
}

class IniUnwritable : public ::testing::TestWithParam<Unwritable> {};

} // namespace

// An entry whose written line would read back as something else (or add lines of its own) makes Save
// refuse the whole model, before the file is touched: smb.conf is written from this file as root.
TEST_P(IniUnwritable, SaveRefusesAndLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.conf");
    const QByteArray earlier = "\n[GLOBAL]\nworkgroup=OLD\n";
    writeBytes(path, earlier);
    classINI_FILE ini(path, false);
    ini.Put("global", "workgroup", "NEW");
    ini.Put(GetParam().section, GetParam().key, GetParam().value);
    EXPECT_THROW(ini.Save(), stores::UnwritableEntryError);
    EXPECT_EQ(readBytes(path), earlier);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, IniUnwritable,
    ::testing::Values(Unwritable{"ValueWithLineFeed", "data", "comment", "x\n[evil]\npath=/"},
                      Unwritable{"ValueEndingInLineFeed", "data", "comment", "x\n"},
                      // Samba would drop these, or the blank beside them.
                      Unwritable{"ValueEndingInCarriageReturn", "data", "comment", "x\r"},
                      Unwritable{"ValueWithCarriageReturnBesideABlank", "data", "comment", "x \ry"},
                      Unwritable{"ValueWithFormFeedBesideACarriageReturn", "data", "comment", "x\f\ry"},
                      Unwritable{"ValueWithASurrogateThatIsNoByte", "data", "comment", QString("x") + QChar(0xD800)},
                      Unwritable{"SectionWithLineFeed", "my\nshare", "path", "/tmp"},
                      Unwritable{"SectionEndingInLineFeed", "share\n", "path", "/tmp"},
                      Unwritable{"NameWithLineFeed", "data", "pa\nth", "/tmp"},
                      Unwritable{"SectionWithClosingBracket", "x]y", "path", "/tmp"},
                      Unwritable{"NameOpeningABracket", "data", "[global", "x"},
                      Unwritable{"NameWithEquals", "data", "a=b", "x"},
                      Unwritable{"ValueEndingInBackslash", "data", "comment", "ends with \\"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniTextFormat, LineBreaksThatTrimmingRemovesFromAParameterNameAreHarmless)
{
    QTemporaryDir dir;
    classINI_FILE ini(dir.filePath("out.conf"), false);
    ini.Put("share", "\npath\n", "/tmp");
    ini.Save();
    EXPECT_EQ(readBytes(dir.filePath("out.conf")), "\n[SHARE]\npath=/tmp\n");
}

namespace {

// What Save must write, made the plain way: every key that has a section (before its last "/"),
// sorted by its section's name with letter case folded and "/" appended (names that fold alike by
// their section names), [GLOBAL] first, then by its folded parameter; each section under one header,
// its section name. Keys are of one section where their section names are one (ASCII letters' case
// aside): Samba keeps "[µ]" and "[Μ]" apart.
QByteArray plainlyWritten(const platform::Dictionary& model)
{
    struct Key {
        bool global;
        QString folded; // the section name folded, with "/"
        QString section; // stores::sectionName
        QString parameter; // folded
        int index;
    };
    std::vector<Key> keys;
    for (int i = 0; i < model.count(); ++i) {
        const QString& key = model.key(i);
        const qsizetype slash = key.lastIndexOf(u'/');
        if (slash < 0)
            continue;
        const QString name = stores::sectionName(key.left(slash));
        keys.push_back({name == "GLOBAL", name.toCaseFolded() + u'/', name, key.mid(slash + 1).toCaseFolded(), i});
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.global != b.global)
            return a.global;
        if (a.folded != b.folded)
            return a.folded < b.folded;
        return a.section != b.section ? a.section < b.section : a.parameter < b.parameter;
    });
    QString out;
    std::optional<QString> previousSection;
    for (const Key& k : keys) {
        const QString& key = model.key(k.index);
        const QString value = model.valueAt(k.index).toString();
        if (k.section != previousSection)
            out += "\n[" + k.section + "]\n";
        previousSection = k.section;
        if (value != "\\")
            out += key.mid(key.lastIndexOf(u'/') + 1).trimmed().toLower() + u'=' + value + u'\n';
    }
    return platform::text::toBytes(out).value();
}

QByteArray saved(const platform::DictionaryRef& model)
{
    QTemporaryDir dir;
    classINI_FILE ini(dir.filePath("out.conf"), false);
    ini.INI_Data = model;
    ini.Save();
    return readBytes(dir.filePath("out.conf"));
}

} // namespace

TEST(IniTextFormat, SaveWritesEachSectionOnceInFoldedOrder)
{
    const QString kelvin(QChar(0x212A)); // folds to "k", upper-cases to itself: a section of its own
    const auto model = platform::newDictionary();
    const QStringList keys = {
        "data/B", "data/a", "Data/_x", "DATA/A b", "data/a_", "data/a ", " data/c", "data /d", "data-/e", "data.x/f",
        "data_/g", "data0/h", "Global/z", " global /y", "globals/x", "glob al/w", "noslash", "k/one", kelvin + "/two",
        "K/Three", QString::fromUtf8("Straße/Größe"), QString::fromUtf8("STRASSE/x"), QString::fromUtf8("ärger/Ä"),
        QString::fromUtf8("Ärger/ä b"), "/empty section", "data/lone", "data/ lone2 ", "a/b/c", "A/B/d", "a/x",
        "a b/e", "my   share/f", "MY SHARE/g", " lead/h",
    };
    for (const QString& key : keys)
        model->setValue(key, "v " + key);
    model->setValue("data/lone", "\\");
    // Bytes read that were no UTF-8, beside a character that is, and beside a pair.
    model->setValue("data/ lone2 ", QString::fromUtf8("é") + QChar(0xDCE9) + "x" + QChar(0xD83D) + QChar(0xDCC1) + QChar(0xDCFF));
    EXPECT_EQ(saved(model), plainlyWritten(*model));
}

TEST(IniTextFormat, SaveWritesEachSectionOnceInFoldedOrderOnRandomModels)
{
    // Sections and names drawn from characters that sort around "/" and around letters, in both cases
    // and beyond ASCII, so that sections share beginnings and spellings; a "/" moves the key's split.
    const QString alphabet = QString::fromUtf8(" -._0AaBbZz[]ßÄä/") + QChar(0x212A) + "Kk";
    std::mt19937 random(20261212);
    const auto pick = [&](int most, bool section) {
        QString s;
        const int n = 1 + int(random() % most);
        while (s.size() < n) {
            const QChar c = alphabet.at(random() % alphabet.size());
            // What Save refuses; a "/" in a name would move the key's split into it.
            if (c != (section ? u']' : u'[') && (section || c != u'/'))
                s += c;
        }
        return s;
    };
    for (int round = 0; round < 20; ++round) {
        const auto model = platform::newDictionary();
        for (int i = 0; i < 300; ++i)
            model->setValue(pick(3, true) + u'/' + pick(4, false), QString::number(i) + QString::fromUtf8(" wert ä"));
        ASSERT_EQ(saved(model), plainlyWritten(*model)) << "round " << round;
    }
}

TEST(IniTextFormat, SaveNamesTheFirstUnwritableKeyInWritingOrder)
{
    const auto model = platform::newDictionary();
    model->setValue("zeta/a", "ends with \\");
    model->setValue("Alpha/b", "x\ny");
    model->setValue("alpha/A", "ok");
    try {
        saved(model);
        FAIL() << "no error";
    } catch (const stores::UnwritableEntryError& e) {
        EXPECT_EQ(e.key(), "Alpha/b");
    }
}

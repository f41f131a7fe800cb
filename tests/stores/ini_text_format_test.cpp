// The INI text form: what the reader takes from a text and the exact bytes the writer gives back.
#include "ini_test_support.h"

#include "stores/ini_file.h"
#include "stores/store_errors.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <optional>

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
        RoundTrip{"LinesBeforeTheFirstHeaderAndUnderAnEmptyOne", "x=1\n[]\ny=2\n[  ]\ny=3\n[s]\nz=3\n",
                  "\n[S]\nz=3\n"},
        RoundTrip{"HeadersAreTrimmedAndMergeAcrossLetterCase",
                  "[ homes ]\npath=/a\n[HOMES]\nPath=/b\ncomment=c\n[global] ; main\n", "\n[HOMES]\ncomment=c\npath=/b\n"},
        RoundTrip{"HalfHeadersAreNoHeaders", "[s]\n[\n]\na=1\n[global] ; main\n", "\n[S]\na=1\n"},
        RoundTrip{"CrLfAndNoFinalLineEnd", "[s]\r\na = 1\r\nb = 2", "\n[S]\na=1\nb=2\n"},
        RoundTrip{"InnerBlanksStayOuterOnesGo", "[s]\n\t Log  File \t=\t a  b \t\n", "\n[S]\nlog  file=a  b\n"}),
    [](const auto& info) { return std::string(info.param.name); });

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
                      Unwritable{"ValueWithCarriageReturn", "data", "comment", "x\rpath=/"},
                      Unwritable{"ValueEndingInLineFeed", "data", "comment", "x\n"},
                      Unwritable{"ValueWithLineSeparator", "data", "comment", QString("x") + QChar(0x2028) + "y"},
                      Unwritable{"SectionWithLineFeed", "my\nshare", "path", "/tmp"},
                      Unwritable{"NameWithLineFeed", "data", "pa\nth", "/tmp"},
                      Unwritable{"SectionWithSlash", "a/b", "path", "/tmp"},
                      Unwritable{"NameWithSlash", "data", "a/b", "x"},
                      Unwritable{"SectionWithClosingBracket", "x]y", "path", "/tmp"},
                      Unwritable{"NameOpeningABracket", "data", "[global", "x"},
                      Unwritable{"NameWithEquals", "data", "a=b", "x"},
                      Unwritable{"ValueEndingInBackslash", "data", "comment", "ends with \\"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniTextFormat, LineBreaksThatTrimmingRemovesAreHarmless)
{
    QTemporaryDir dir;
    classINI_FILE ini(dir.filePath("out.conf"), false);
    ini.Put("\nshare\n", "\npath\n", "/tmp");
    ini.Save();
    EXPECT_EQ(readBytes(dir.filePath("out.conf")), "\n[SHARE]\npath=/tmp\n");
}

// The INI model's keyed operations: section keys, Get with its stored defaults, the typed overloads,
// removal of keys and sections.
#include "stores/ini_file.h"
#include "stores/store_errors.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using stores::classINI_FILE;

namespace {

// The model starts empty in each test, because model.ini does not exist in the fresh folder;
// googletest builds a new fixture per test, so no keys carry over.
class IniModel : public ::testing::Test {
protected:
    // Must stay declared before ini, whose initialiser calls dir.filePath(); members are built in
    // declaration order.
    QTemporaryDir dir;
    classINI_FILE ini{dir.filePath("model.ini"), false};

    QStringList keys() const { return ini.INI_Data->keys(); }
};

} // namespace

TEST(IniModelConstruction, NoFileIsAnErrorAndAMissingFileGivesAnEmptyModel)
{
    EXPECT_THROW(classINI_FILE(platform::FolderItem(), false), stores::NilFileError);
    EXPECT_THROW(classINI_FILE(QString("relative/path"), false), stores::NilFileError);
    QTemporaryDir dir;
    classINI_FILE ini(dir.filePath("not-there.ini"), false);
    EXPECT_EQ(ini.INI_Data->count(), 0);
    EXPECT_TRUE(ini.fullSource.isEmpty());
}

TEST_F(IniModel, SectionKeysTakeSambasFormOfTheSectionName)
{
    // A run of blanks in a section collapses to one, and a parameter name is trimmed and
    // lower-cased. " global" loses its leading blank, while the text format tests show a header "
    // lead" keeping it.
    ini.Put("my   homes", " Read Only ", "yes");
    ini.Put("", "x", "1");
    ini.Put(" global", " Netbios Name ", "N");
    ini.Put("a/b", "path", "/srv");
    EXPECT_EQ(keys(), (QStringList{"MY HOMES/read only", "/x", "GLOBAL/netbios name", "A/B/path"}));
    EXPECT_EQ(ini.Get("A/b", "PATH", ""), "/srv");
}

TEST_F(IniModel, ValuesKeepTheirBlanks)
{
    ini.Put("global", "workgroup", " A ");
    EXPECT_EQ(ini.Get("GLOBAL", "WORKGROUP", ""), " A ");
    ini.Put("global", "workgroup", "");
    EXPECT_EQ(ini.Get("global", "workgroup", "fallback"), "") << "an empty value is a value";
}

TEST_F(IniModel, GetStoresATrimmedDefaultOnlyWhenItIsNotBlank)
{
    // The caller gets its default back untrimmed, while the model keeps "bar"; the second call,
    // with an empty default, can only get that stored text.
    EXPECT_EQ(ini.Get("global", "foo", "  bar  "), "  bar  ");
    EXPECT_EQ(ini.Get("global", "foo", ""), "bar");

    EXPECT_EQ(ini.Get("global", "empty", ""), "");
    EXPECT_EQ(ini.Get("global", "blank", " \t "), " \t ");
    EXPECT_EQ(keys(), QStringList{"GLOBAL/foo"});
}

TEST_F(IniModel, TypedGetReadsTheTextFormAndStoresItsDefault)
{
    ini.Put("s", "yes", "Yes");
    ini.Put("s", "upper", "TRUE");
    ini.Put("s", "number", "12abc");
    // Beyond the range of int, so the typed Get returns the largest int instead of wrapping;
    // "12abc" gives its leading digits, 12.
    ini.Put("s", "huge", "99999999999");
    ini.Put("s", "colour", "&h0A0B0C");
    // Not hexadecimal, yet present, so Get gives black and not the white default.
    ini.Put("s", "junk colour", "&hXYZXYZ");

    EXPECT_FALSE(ini.Get("s", "yes", true)) << "only TRUE in any letter case is true";
    EXPECT_TRUE(ini.Get("s", "upper", false));
    EXPECT_EQ(ini.Get("s", "number", 0), 12);
    EXPECT_EQ(ini.Get("s", "huge", 0), std::numeric_limits<int>::max());
    EXPECT_EQ(ini.Get("s", "colour", QColor(Qt::white)), QColor(10, 11, 12));
    EXPECT_EQ(ini.Get("s", "junk colour", QColor(Qt::white)), QColor(0, 0, 0));

    EXPECT_FALSE(ini.Get("s", "missing bool", false));
    EXPECT_EQ(ini.INI_Data->text("S/missing bool"), "false");
    EXPECT_EQ(ini.Get("s", "missing int", 7), 7);
    EXPECT_EQ(ini.INI_Data->text("S/missing int"), "7");
    // The stored text is the short form 0.1, not the digits of the float widened to double.
    EXPECT_EQ(ini.Get("s", "missing single", 0.1f), 0.1f);
    EXPECT_EQ(ini.INI_Data->text("S/missing single"), "0.1");
    EXPECT_EQ(ini.Get("s", "missing colour", QColor(255, 0, 128)), QColor(255, 0, 128));
    EXPECT_EQ(ini.INI_Data->text("S/missing colour"), "&hFF0080");
}

TEST_F(IniModel, TypedPutWritesWhatTypedGetReadsBack)
{
    ini.Put("s", "b", true);
    ini.Put("s", "i", -42);
    ini.Put("s", "f", 1.5f);
    ini.Put("s", "c", QColor(1, 2, 254));
    EXPECT_EQ(ini.INI_Data->text("S/b"), "true");
    EXPECT_EQ(ini.INI_Data->text("S/i"), "-42");
    EXPECT_EQ(ini.INI_Data->text("S/f"), "1.5");
    // Each default here differs from the value put, so a Get that fell back to it would fail.
    EXPECT_TRUE(ini.Get("s", "b", false));
    EXPECT_EQ(ini.Get("s", "i", 0), -42);
    EXPECT_EQ(ini.Get("s", "f", 0.0f), 1.5f);
    EXPECT_EQ(ini.Get("s", "c", QColor()), QColor(1, 2, 254));
}

TEST_F(IniModel, RemoveAndRemoveSection)
{
    ini.Put("homes", "path", "/Users");
    ini.Put("homes", "comment", "c");
    ini.Put("homes2", "path", "/other");
    ini.Put("", "x", "1");
    ini.Put("global", "workgroup", "W");

    // An absent key is passed over without an error.
    ini.Remove("global", "not there");
    ini.Remove("GLOBAL", "WorkGroup");
    EXPECT_EQ(keys(), (QStringList{"HOMES/path", "HOMES/comment", "HOMES2/path", "/x"}));

    // The key HOMES/X/path begins with "HOMES/" but its section is HOMES/X, so
    // Remove_Section("Homes") must compare whole sections, split at the last slash, not prefixes.
    ini.Put("homes/x", "path", "/x");
    ini.Remove_Section("Homes");
    EXPECT_EQ(keys(), (QStringList{"HOMES2/path", "/x", "HOMES/X/path"}));
    // The empty name is a section of its own: only "/x" goes, not the whole model.
    ini.Remove_Section("");
    EXPECT_EQ(keys(), (QStringList{"HOMES2/path", "HOMES/X/path"}));
}

TEST(IniModelSlash, SlashAddTrailing)
{
    EXPECT_EQ(classINI_FILE::Slash_Add_Trailing(""), "/");
    EXPECT_EQ(classINI_FILE::Slash_Add_Trailing("a/"), "a/");
    EXPECT_EQ(classINI_FILE::Slash_Add_Trailing("a"), "a/");
}

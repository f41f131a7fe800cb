// The small helper modules: wildcard matching, words, folder listings, hidden entries, the log line.
#include "toolbox/exception_helpers.h"
#include "toolbox/folder_item_helpers.h"
#include "toolbox/misc_helpers.h"
#include "toolbox/string_helpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using platform::FolderItem;

// Both ends are anchored, case is ignored and a question mark is an ordinary character. The
// results fit a matcher that takes the first place where the piece after a star occurs and tries
// no later one: "abab" fails against "*ab" because "ab" is found at 0 and two letters are left
// over, while "xab" ends right after the match. "samba3-x.dmg.dmg" fails in the same way.
TEST(StringHelpers, Matches)
{
    const struct {
        QString text, pattern;
        bool matches;
    } cases[] = {
        {"samba3-3.6.25.dmg", "samba3*.dmg", true},
        {"SAMBA3.DMG", "samba3*.dmg", true},
        {"old-samba3.dmg", "samba3*.dmg", false},
        {"samba3.dmg.bak", "samba3*.dmg", false},
        {"samba3-x.dmg.dmg", "samba3*.dmg", false},
        {"abab", "*ab", false},
        {"xab", "*ab", true},
        {"abc", "abc", true},
        {"abcabc", "abc", false},
        {"aXbXc", "a*c", true},
        {"", "*", true},
        {"", "", true},
        {"anything", "**", true},
        {"", "a", false},
        {"a?c", "a?c", true},
        {"abc", "a?c", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringHelpers::Matches(c.text, c.pattern), c.matches) << c.text.toStdString() << " ~ " << c.pattern.toStdString();
}

// Blanks, tabs and both line break characters separate words, and a run of them makes no empty
// word. A quote ends the word before it, an unclosed quote runs to the end of the text, and an
// empty pair adds nothing. An opening bracket as the quote closes at the first matching closing
// one without nesting, so "[a [b] c]" gives "a [b" and then "c]". An empty quote string turns
// quoting off.
TEST(StringHelpers, Words)
{
    const struct {
        QString text, quote;
        QStringList words;
    } cases[] = {
        {"a  b\tc", "\"", {"a", "b", "c"}},
        {"say \"hello world\" now", "\"", {"say", "hello world", "now"}},
        {"abc\"def\"ghi", "\"", {"abc", "def", "ghi"}},
        {"\"open", "\"", {"open"}},
        {"\"\"", "\"", {}},
        {"word\"", "\"", {"word"}},
        {" \t\r\n ", "\"", {}},
        {"x {a b} y", "{", {"x", "a b", "y"}},
        {"[a [b] c]", "[", {"a [b", "c]"}},
        {"x \"a b\" y", "", {"x", "\"a", "b\"", "y"}},
        {"line1\rline2\nline3", "\"", {"line1", "line2", "line3"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringHelpers::Words(c.text, c.quote), c.words) << c.text.toStdString();
}

TEST(StringHelpers, StrAndLineBreaks)
{
    EXPECT_EQ(StringHelpers::Str(true), "true");
    EXPECT_EQ(StringHelpers::Str(false), "false");
    EXPECT_EQ(MiscHelpers::CR(), "\r");
    EXPECT_EQ(MiscHelpers::LF(), "\n");
    // Just the start is compared, so the rest of the message may be reworded without touching this
    // test.
    EXPECT_TRUE(StringHelpers::MacPortsInstalledText().startsWith("There seem to be some packages installed by MacPorts"));
}

namespace {

struct HelperFolderFixture : ::testing::Test {
    // Returns nothing because the ASSERT macros need a void function. A failed ASSERT leaves this
    // helper, not the test that called it.
    void make(const QString& relative, bool folder = false, const QByteArray& content = {})
    {
        const QString path = dir.filePath(relative);
        if (folder) {
            ASSERT_TRUE(QDir().mkpath(path));
            return;
        }
        // The file is closed when this local goes out of scope, so the content is on disk before
        // the test lists the folder.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Keeps order and duplicates, so comparing the result also checks how the listing was sorted.
    QStringList names(const QList<FolderItem>& items)
    {
        QStringList out;
        for (const auto& item : items)
            out.append(item.name());
        return out;
    }
    FolderItem root() const { return FolderItem(dir.path()); }

    // Each test gets its own fixture object and so its own empty folder, which is removed with the
    // fixture.
    QTemporaryDir dir;
};

} // namespace

TEST_F(HelperFolderFixture, FilesListsVisiblePlainFilesByPattern)
{
    make("samba3-x.dmg");
    make("Samba3-Old.DMG");
    make("notes.txt");
    make(".DS_Store");
    make("samba3-hidden.dmg");
    // The first line differs in case from samba3-hidden.dmg and must still hide it; "other" names
    // no file here and does no harm.
    make(".hidden", false, "SAMBA3-HIDDEN.DMG\nother");
    make("samba3-folder.dmg", true);

    EXPECT_EQ(names(FolderItemHelpers::Files(root(), {"samba3*.dmg"})), (QStringList{"Samba3-Old.DMG", "samba3-x.dmg"}));
    // A file is listed once for each pattern it matches, and the sort runs over the joined result,
    // which puts the duplicates side by side.
    EXPECT_EQ(names(FolderItemHelpers::Files(root(), {"*.dmg", "samba3*"})),
              (QStringList{"Samba3-Old.DMG", "Samba3-Old.DMG", "samba3-x.dmg", "samba3-x.dmg"}));
    // Without patterns every visible plain file is listed. The order ignores case: by character
    // code "Samba3-Old.DMG" would come before "notes.txt".
    EXPECT_EQ(names(FolderItemHelpers::Files(root())), (QStringList{"notes.txt", "Samba3-Old.DMG", "samba3-x.dmg"}));
    // The true asks for folders, so the one entry that Files left out in spite of its matching
    // name turns up here.
    EXPECT_EQ(names(FolderItemHelpers::Items(root(), true, {})), QStringList{"samba3-folder.dmg"});
    // A path that does not exist and a path that is a plain file both give an empty list.
    EXPECT_TRUE(FolderItemHelpers::Files(root().child("missing")).isEmpty());
    EXPECT_TRUE(FolderItemHelpers::Files(root().child("notes.txt")).isEmpty());
}

TEST_F(HelperFolderFixture, HiddenFileNamesWholeLinesOnly)
{
    make("a");
    make("b");
    make("c");
    make("last");
    // Lines are split at the line feed alone and compared whole, ignoring case: "A" hides a, but "
    // b" and "c" with its carriage return match nothing.
    make(".hidden", false, "A\n b\nc\r\nlast");
    EXPECT_TRUE(FolderItemHelpers::IsHidden(root().child("a"), true));
    EXPECT_FALSE(FolderItemHelpers::IsHidden(root().child("b"), true));  // a blank before the name
    EXPECT_FALSE(FolderItemHelpers::IsHidden(root().child("c"), true));  // a carriage return after it
    EXPECT_TRUE(FolderItemHelpers::IsHidden(root().child("last"), true)); // no final line feed needed
    // With false the .hidden list is not consulted, so a counts as visible; a name starting with a
    // dot is hidden either way.
    EXPECT_FALSE(FolderItemHelpers::IsHidden(root().child("a"), false));
    EXPECT_TRUE(FolderItemHelpers::IsHidden(root().child(".hidden"), false));
}

TEST(ExceptionHelpers, WritesOneWarningLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    // The log goes to the file this variable names. It is set before the first call and removed
    // after the last, so that later tests in the process do not write to this path.
    qputenv("VELMO_LOG", path.toUtf8());
    // The flag decides whether the message is wrapped in braces, as the two expected lines show.
    ExceptionHelpers::Log("x", true);
    ExceptionHelpers::Log("Couldn't start samba. Retrying...", false);
    qunsetenv("VELMO_LOG");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Comparing the whole file shows that the second call appends and that each line ends in a
    // single line feed.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), "1004 {x}\n1004 Couldn't start samba. Retrying...\n");
}

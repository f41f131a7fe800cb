/*
 * Checks FolderItem, first as pure path handling on made-up paths, then against real entries on
 * disk. The disk tests share FolderFixture, which builds a fresh temporary tree for each test, so
 * one test can delete or rename entries without disturbing another. Items are reached from root
 * through child() or item(), and the contents of files are compared through plain Qt file access,
 * independent of FolderItem. The tree holds both alpha and Alpha, so it needs a file system that
 * tells letter case apart. The launch test replaces the desktop's handler for file addresses with
 * a recording object.
 */
#include "platform/folder_item.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

#include <unistd.h>

using platform::FolderItem;

namespace {

// Replaces the content of a file already there. A failed open marks the test as failed but returns
// only from this helper, so the caller carries on. The bytes are flushed when the QFile goes out
// of scope.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// An unreadable file gives a marker instead of empty bytes, so it can't be mistaken for an empty
// file and shows up in the message of a failed comparison.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A folder with plain files, names differing only in letter case, a hidden file, a sub-folder, a link
// to that folder and a dangling link.
class FolderFixture : public ::testing::Test {
protected:
    // Makes seven entries directly in the folder; Gamma/inside lies one level lower and is not
    // among them. Tests rely on that number and on the one-letter contents, so a new entry here
    // changes their expected counts and positions.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = FolderItem(dir.path());
        writeFile(dir.filePath("beta"), "b");
        writeFile(dir.filePath("alpha"), "a");
        writeFile(dir.filePath("Alpha"), "A");
        writeFile(dir.filePath(".hidden"), "");
        ASSERT_TRUE(QDir(dir.path()).mkdir("Gamma"));
        writeFile(dir.filePath("Gamma/inside"), "i");
        // QFile::link() takes the target first and the link's own path second. The target need not
        // exist, which is how the dangling link below can be made.
        ASSERT_TRUE(QFile::link(dir.filePath("Gamma"), dir.filePath("linkToGamma")));
        ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), dir.filePath("dangling")));
    }

    // Positions start at 1 and include count() itself. The count is asked again on each pass, so
    // the folder must not change during the loop.
    QStringList listedNames(const FolderItem& folder) const
    {
        QStringList names;
        for (int i = 1; i <= folder.count(); ++i)
            names << folder.item(i).name();
        return names;
    }

    // Removes the folder and its contents when the fixture is destroyed.
    QTemporaryDir dir;
    FolderItem root;
};

} // namespace

TEST(FolderItemPath, CleansAndSplitsPaths)
{
    struct Case {
        const char* given;
        const char* path;
        const char* name;
        // A nullptr here means that no parent is expected, as for the root folder.
        const char* parent;
    };
    const Case cases[] = {
        {"/Users/Shared/Music", "/Users/Shared/Music", "Music", "/Users/Shared"},
        {"/a//b/", "/a/b", "b", "/a"},
        {"/a/./b/../c", "/a/c", "c", "/a"},
        {"/top", "/top", "top", "/"},
        {"/", "/", "", nullptr},
        {"/with blank/x y", "/with blank/x y", "x y", "/with blank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const FolderItem item{QString(c.given)};
        EXPECT_FALSE(item.isNull());
        EXPECT_EQ(item.path(), c.path);
        EXPECT_EQ(item.posixPath(), c.path);
        EXPECT_EQ(item.name(), c.name);
        if (c.parent)
            EXPECT_EQ(item.parent().path(), c.parent);
        else
            EXPECT_TRUE(item.parent().isNull());
    }
}

TEST(FolderItemPath, EmptyOrRelativePathGivesNone)
{
    for (const char* given : {"", "relative/path", "./here"}) {
        SCOPED_TRACE(given);
        // The braces matter: with round brackets this line would declare a function taking a
        // QString named given, not an item.
        const FolderItem item{QString(given)};
        EXPECT_TRUE(item.isNull());
        EXPECT_FALSE(item.exists());
        EXPECT_FALSE(item.isFolder());
        EXPECT_TRUE(item.parent().isNull());
        EXPECT_TRUE(item.child("x").isNull());
        EXPECT_EQ(item.count(), 0);
    }
}

TEST(FolderItemPath, ChildRefusesNamesThatLeaveTheFolder)
{
    const FolderItem folder{QString("/private/tmp")};
    EXPECT_EQ(folder.child("samba3-3.6.25.dmg").path(), "/private/tmp/samba3-3.6.25.dmg");
    EXPECT_EQ(folder.child("get?q=a b").path(), "/private/tmp/get?q=a b");
    EXPECT_EQ(FolderItem(QString("/")).child("etc").path(), "/etc");
    // A child name has to be one path component. The empty name and the dot names would lead to
    // the folder itself or its parent, and a slash could lead anywhere, so each gives a null item
    // instead of a cleaned path.
    for (const char* bad : {"", ".", "..", "a/b", "/etc", "../../etc/passwd"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(folder.child(bad).isNull());
    }
}

TEST(FolderItemPath, ShellPathEscapesOnlyBlanks)
{
    const FolderItem item{QString("/Vol/My  Disk/a(b)'c\"d")};
    // Each blank gets a backslash of its own, so the two blanks in the name become two escaped
    // blanks, while brackets and quotes pass unchanged.
    EXPECT_EQ(item.shellPath(), "/Vol/My\\ \\ Disk/a(b)'c\"d");
    EXPECT_EQ(FolderItem::fromShellPath(item.shellPath()), item);
    // Other backslash sequences are part of the name.
    EXPECT_EQ(FolderItem::fromShellPath("/tmp/a\\tb\\ c").path(), "/tmp/a\\tb c");
    EXPECT_TRUE(FolderItem::fromShellPath("").isNull());
}

TEST_F(FolderFixture, EnumeratesEveryEntryInNameOrderIgnoringCase)
{
    EXPECT_EQ(root.count(), 7);
    // Ignoring case puts dangling before Gamma. Alpha and alpha are equal in that comparison, and
    // the expected order settles the tie with the capital first.
    EXPECT_EQ(listedNames(root),
              QStringList({".hidden", "Alpha", "alpha", "beta", "dangling", "Gamma", "linkToGamma"}));
    EXPECT_EQ(root.item(1).path(), dir.filePath(".hidden"));
    // Valid positions are 1 to 7 here; the neighbours on both sides, 0 and 8, give a null item.
    EXPECT_TRUE(root.item(0).isNull());
    EXPECT_TRUE(root.item(8).isNull());
    EXPECT_TRUE(root.item(-1).isNull());
}

TEST_F(FolderFixture, CountIsReadAgainAtEveryCall)
{
    writeFile(dir.filePath("Aardvark"), "");
    EXPECT_EQ(root.count(), 8);
    // Aardvark sorts between .hidden and Alpha, so it takes position 2 and moves the later entries
    // up by one. A position therefore holds only as long as the folder is unchanged.
    EXPECT_EQ(root.item(2).name(), "Aardvark");
    ASSERT_TRUE(QFile::remove(dir.filePath("beta")));
    EXPECT_EQ(root.count(), 7);
}

TEST_F(FolderFixture, NothingButAFolderHasEntries)
{
    EXPECT_EQ(root.child("beta").count(), 0);
    EXPECT_TRUE(root.child("beta").item(1).isNull());
    EXPECT_EQ(root.child("missing").count(), 0);
    EXPECT_EQ(root.child("Gamma").count(), 1);
    // A link to a folder is listed as itself but looks through to the folder's entries.
    EXPECT_EQ(root.child("linkToGamma").item(1).path(), dir.filePath("linkToGamma/inside"));
}

TEST_F(FolderFixture, TellsWhatKindOfEntryItIs)
{
    struct Case {
        const char* name;
        // This is about the entry itself, so the dangling link exists. The folder flag follows the
        // link instead: true for linkToGamma, false for dangling.
        bool exists;
        bool folder;
        // Visibility does not depend on existence: a missing name without a leading dot still
        // counts as visible.
        bool visible;
    };
    const Case cases[] = {
        {"beta", true, false, true},
        {"Gamma", true, true, true},
        {".hidden", true, false, false},
        {"missing", false, false, true},
        {"linkToGamma", true, true, true},
        {"dangling", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FolderItem item = root.child(c.name);
        EXPECT_EQ(item.exists(), c.exists);
        EXPECT_EQ(item.isFolder(), c.folder);
        EXPECT_EQ(item.isVisible(), c.visible);
    }
    EXPECT_TRUE(root.child("beta").isReadable());
    EXPECT_TRUE(root.isWriteable());
    EXPECT_FALSE(root.child("missing").isReadable());
    EXPECT_FALSE(root.child("missing").isWriteable());
}

TEST_F(FolderFixture, PermissionsAreReported)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads and writes everything";
    const QString path = dir.filePath("beta");
    // The given set replaces the old permissions entirely, so granting the owner writing alone
    // takes reading away.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    EXPECT_FALSE(root.child("beta").isReadable());
    EXPECT_TRUE(root.child("beta").isWriteable());
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    EXPECT_TRUE(root.child("beta").isReadable());
    EXPECT_FALSE(root.child("beta").isWriteable());
}

TEST_F(FolderFixture, CreatesOneFolderLevel)
{
    const FolderItem cache = root.child("Velmo");
    EXPECT_TRUE(cache.createAsFolder());
    EXPECT_TRUE(cache.isFolder());
    EXPECT_TRUE(cache.createAsFolder()) << "a folder already there is what was asked for";

    EXPECT_FALSE(root.child("beta").createAsFolder()) << "a file stands there";
    EXPECT_EQ(readFile(dir.filePath("beta")), "b");

    // child() does not ask for its folder to exist, so a path two missing levels deep can be built
    // before createAsFolder() refuses it.
    const FolderItem deep = root.child("no").child("such");
    EXPECT_FALSE(deep.createAsFolder());
    EXPECT_FALSE(root.child("no").exists()) << "no folder in between is made";
}

TEST_F(FolderFixture, CopiesAFileIntoAFolderOrToANewName)
{
    const FolderItem source = root.child("beta");
    // A target that is an existing folder receives the file under its old name; a target that does
    // not exist yet is itself the new file's path, as in the second copy.
    ASSERT_TRUE(source.copyFileTo(root.child("Gamma")));
    EXPECT_EQ(readFile(dir.filePath("Gamma/beta")), "b");

    ASSERT_TRUE(source.copyFileTo(root.child("beta.orig.123")));
    EXPECT_EQ(readFile(dir.filePath("beta.orig.123")), "b");
    EXPECT_EQ(readFile(dir.filePath("beta")), "b") << "the source stays";
}

TEST_F(FolderFixture, CopyNeverReplacesAndNeedsAPlainFile)
{
    EXPECT_FALSE(root.child("beta").copyFileTo(root.child("alpha")));
    EXPECT_EQ(readFile(dir.filePath("alpha")), "a");
    // Gamma as the target folder resolves to Gamma/inside, which is the source file.
    EXPECT_FALSE(root.child("Gamma").child("inside").copyFileTo(root.child("Gamma")))
        << "copying a file onto itself";
    EXPECT_FALSE(root.child("Gamma").copyFileTo(root.child("GammaCopy")));
    EXPECT_FALSE(root.child("missing").copyFileTo(root.child("copy")));
    EXPECT_FALSE(root.child("beta").copyFileTo(FolderItem()));
    EXPECT_FALSE(root.child("beta").copyFileTo(root.child("no").child("such")));
    // A refused copy must leave nothing behind under the target name.
    EXPECT_FALSE(root.child("GammaCopy").exists());
    EXPECT_FALSE(root.child("copy").exists());
}

TEST_F(FolderFixture, MovesAFileAndNeverReplaces)
{
    const FolderItem cache = root.child("Gamma");
    ASSERT_TRUE(root.child("beta").moveFileTo(cache));
    EXPECT_FALSE(root.child("beta").exists());
    EXPECT_EQ(readFile(dir.filePath("Gamma/beta")), "b");

    // The names differ only in case but belong to two files, so this move would overwrite one and
    // is refused; both contents are checked afterwards.
    EXPECT_FALSE(root.child("alpha").moveFileTo(root.child("Alpha")));
    EXPECT_EQ(readFile(dir.filePath("alpha")), "a");
    EXPECT_EQ(readFile(dir.filePath("Alpha")), "A");

    ASSERT_TRUE(root.child("alpha").moveFileTo(root.child("renamed")));
    EXPECT_EQ(readFile(dir.filePath("renamed")), "a");
}

TEST_F(FolderFixture, DeletesFilesLinksAndEmptyFoldersOnly)
{
    EXPECT_TRUE(root.child("beta").remove());
    EXPECT_FALSE(root.child("beta").exists());

    EXPECT_FALSE(root.child("Gamma").remove()) << "a folder with entries stays";
    EXPECT_TRUE(root.child("Gamma").child("inside").exists());

    EXPECT_TRUE(root.child("linkToGamma").remove());
    // exists() is true even for a dangling link, so false here shows that the link itself is gone.
    EXPECT_FALSE(root.child("linkToGamma").exists());
    EXPECT_TRUE(root.child("Gamma").child("inside").exists()) << "deleting a link keeps its target";

    EXPECT_TRUE(root.child("dangling").remove());
    EXPECT_FALSE(root.child("dangling").exists());

    EXPECT_TRUE(root.child("Gamma").child("inside").remove());
    EXPECT_TRUE(root.child("Gamma").remove());
    EXPECT_FALSE(root.child("Gamma").exists());

    EXPECT_FALSE(root.child("missing").remove());
    EXPECT_FALSE(FolderItem().remove());
}

namespace {

// Collects the addresses passed to the desktop service. QDesktopServices calls the slot by its
// name through the meta-object, which is why the class needs Q_OBJECT, a public slot, and the
// generated moc file included further down.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

} // namespace

TEST_F(FolderFixture, LaunchHandsTheItemToTheSystem)
{
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler("file", &recorder, "open");
    const bool launchedFolder = root.child("Gamma").launch();
    const bool launchedBlank = root.child("with blank").launch();
    writeFile(dir.filePath("with blank"), "");
    const bool launchedFile = root.child("with blank").launch();
    // The handler refers to a local object, so it is unregistered before the first ASSERT that
    // could leave the test early.
    QDesktopServices::unsetUrlHandler("file");

    EXPECT_TRUE(launchedFolder);
    EXPECT_FALSE(launchedBlank) << "nothing to open yet";
    EXPECT_TRUE(launchedFile);
    // Three launches but two addresses: the one for the file not yet written must fail without
    // reaching the handler. The size is asserted because the lines below index the list.
    ASSERT_EQ(recorder.opened.size(), 2);
    EXPECT_EQ(recorder.opened.at(0), QUrl::fromLocalFile(dir.filePath("Gamma")));
    EXPECT_EQ(recorder.opened.at(1).toLocalFile(), dir.filePath("with blank"));
}

#include "folder_item_test.moc"

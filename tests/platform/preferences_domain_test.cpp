/*
 * Checks a preferences store that keeps sets and removals in memory until synchronize merges them
 * into a property list file. A domain reads its file once, on first use, and again at a
 * synchronize, so a second domain on the same path stands in for a restart or for another process.
 * The pending mark is shared by the whole process, and a test that needs a known start
 * synchronizes first. Most tests use a temporary folder from the fixture; those for the
 * application domain redirect the configuration folder through the environment.
 */
#include "platform/preferences_domain.h"

#include "scoped_env.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <unistd.h>

using platform::PreferencesDomain;
using platform::Variant;

namespace {

// The "config" folder in path is not created here, so the first successful synchronize has to make
// it.
class PreferencesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("config/Velmo.plist");
    }

    // A file that is absent or cannot be opened reads as an empty array, the same as an empty
    // file.
    QByteArray fileText() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Plays the part of an outside writer, so it creates the folder itself. A failed ASSERT in
    // here returns from this helper and not from the calling test.
    void writeFileText(const QByteArray& text) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The local QFile is closed on return, so the text is on disk before the caller reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir dir;
    QString path;
};

} // namespace

// Values are normalised to what a property list can hold: an int comes back as qlonglong, also
// inside a list, and a float as double. 1.5 is exact in both types, so plain equality works.
TEST_F(PreferencesFixture, ValuesSurviveARestart)
{
    const QDateTime when(QDate(2012, 7, 4), QTime(5, 6, 7), Qt::UTC);
    {
        PreferencesDomain domain(path);
        EXPECT_FALSE(domain.copyValue("donated").isValid());
        ASSERT_TRUE(domain.setValue("donated", false));
        ASSERT_TRUE(domain.setValue("lastReminded", "123456"));
        ASSERT_TRUE(domain.setValue("EditWindow.Left", 42));
        ASSERT_TRUE(domain.setValue("ratio", 1.5f));
        ASSERT_TRUE(domain.setValue("when", when));
        ASSERT_TRUE(domain.setValue("list", QVariantList{"a", 1}));
        ASSERT_TRUE(domain.setValue("dict", QVariantMap{{"k", true}}));
        // Reads in the same run see the values as they will read after a restart.
        EXPECT_EQ(domain.copyValue("EditWindow.Left"), Variant(qlonglong(42)));
        EXPECT_FALSE(QFile::exists(path)) << "nothing reaches the disk before a synchronize";
        ASSERT_TRUE(domain.synchronize());
    }
    PreferencesDomain reloaded(path);
    EXPECT_EQ(reloaded.copyValue("donated"), Variant(false));
    EXPECT_EQ(reloaded.copyValue("lastReminded"), Variant("123456"));
    EXPECT_EQ(reloaded.copyValue("EditWindow.Left"), Variant(qlonglong(42)));
    EXPECT_EQ(reloaded.copyValue("ratio"), Variant(1.5));
    EXPECT_EQ(reloaded.copyValue("when"), Variant(when));
    EXPECT_EQ(reloaded.copyValue("list"), Variant(QVariantList{"a", qlonglong(1)}));
    EXPECT_EQ(reloaded.copyValue("dict"), Variant(QVariantMap{{"k", true}}));
    EXPECT_FALSE(reloaded.copyValue("missing").isValid());
}

TEST_F(PreferencesFixture, RemovalSurvivesARestart)
{
    {
        // The first synchronize puts "drop" into the file, so the removal must delete a stored key
        // and not merely cancel a pending set.
        PreferencesDomain domain(path);
        domain.setValue("keep", 1);
        domain.setValue("drop", 2);
        ASSERT_TRUE(domain.synchronize());
        domain.removeValue("drop");
        EXPECT_FALSE(domain.copyValue("drop").isValid());
        ASSERT_TRUE(domain.synchronize());
    }
    PreferencesDomain reloaded(path);
    EXPECT_EQ(reloaded.copyValue("keep"), Variant(qlonglong(1)));
    EXPECT_FALSE(reloaded.copyValue("drop").isValid());
}

TEST_F(PreferencesFixture, PendingMarkFollowsSetsRemovalsAndSynchronizes)
{
    PreferencesDomain domain(path);
    // Clears a mark that an earlier test in the process may have left. The file does not exist
    // yet, and synchronize still succeeds.
    ASSERT_TRUE(domain.synchronize());
    EXPECT_FALSE(platform::appValuesPending());

    domain.setValue("a", 1);
    EXPECT_TRUE(platform::appValuesPending());
    ASSERT_TRUE(domain.synchronize());
    EXPECT_FALSE(platform::appValuesPending());

    domain.removeValue("never-there");
    EXPECT_TRUE(platform::appValuesPending()) << "a removal marks even when there was nothing";
    ASSERT_TRUE(domain.synchronize());

    // A colour has no property list form and an invalid Variant has no value, so both are refused
    // with false.
    EXPECT_FALSE(domain.setValue("colour", QColor(Qt::red)));
    EXPECT_FALSE(domain.setValue("nothing", Variant()));
    EXPECT_FALSE(platform::appValuesPending()) << "a refused value changes nothing";
    EXPECT_FALSE(domain.copyValue("colour").isValid());
}

// The set is made on second and the mark is cleared by first, so the mark alone does not tell
// which domain was changed.
TEST_F(PreferencesFixture, AMarkIsSharedByEveryDomainOfTheProcess)
{
    PreferencesDomain first(path);
    PreferencesDomain second(dir.filePath("other.plist"));
    ASSERT_TRUE(first.synchronize());
    second.setValue("x", 1);
    EXPECT_TRUE(platform::appValuesPending());
    ASSERT_TRUE(first.synchronize());
    EXPECT_FALSE(platform::appValuesPending());
}

TEST_F(PreferencesFixture, FailedWriteKeepsTheChangesPending)
{
    ASSERT_TRUE(QDir().mkpath(dir.filePath("blocked")));
    // A plain file in the folder's place makes creating the folder fail for every user, root
    // included, which withdrawn permissions would not.
    QFile blocker(dir.filePath("blocked/config"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    PreferencesDomain domain(dir.filePath("blocked/config/Velmo.plist"));
    domain.setValue("a", 1);
    EXPECT_FALSE(domain.synchronize());
    EXPECT_TRUE(platform::appValuesPending());
    // After the failure the value is still readable and still pending; the later synchronize
    // writes it without another set.
    EXPECT_EQ(domain.copyValue("a"), Variant(qlonglong(1)));

    ASSERT_TRUE(QFile::remove(dir.filePath("blocked/config")));
    EXPECT_TRUE(domain.synchronize()) << "the next synchronize tries again";
    EXPECT_FALSE(platform::appValuesPending());
    EXPECT_EQ(PreferencesDomain(dir.filePath("blocked/config/Velmo.plist")).copyValue("a"),
              Variant(qlonglong(1)));
}

// Each side writes its own changes over what the file holds now, not over its older copy. The file
// has Left = 10 and "shared"; theirs adds "donated" and drops "shared", and Left = 10 stays
// although theirs had never seen it.
TEST_F(PreferencesFixture, SynchronizeMergesWithWhatAnotherProcessWrote)
{
    PreferencesDomain ours(path);
    PreferencesDomain theirs(path);
    // This read matters: it makes theirs load its copy before ours writes, so that the copy is out
    // of date below.
    EXPECT_FALSE(theirs.copyValue("EditWindow.Left").isValid()); // theirs reads the empty domain
    ours.setValue("EditWindow.Left", 10);
    ours.setValue("shared", "ours");
    ASSERT_TRUE(ours.synchronize());

    EXPECT_FALSE(theirs.copyValue("EditWindow.Left").isValid()) << "read once, on first use";
    theirs.setValue("donated", true);
    // The key is absent from the copy theirs holds, yet the removal must be recorded and applied
    // to the file.
    theirs.removeValue("shared");
    ASSERT_TRUE(theirs.synchronize());
    EXPECT_EQ(theirs.copyValue("EditWindow.Left"), Variant(qlonglong(10)));

    // ours has nothing pending now, so this rereads the file. Its earlier "shared" was already
    // written once and must not come back.
    ASSERT_TRUE(ours.synchronize());
    EXPECT_EQ(ours.copyValue("donated"), Variant(true));
    EXPECT_FALSE(ours.copyValue("shared").isValid());
    EXPECT_EQ(PreferencesDomain(path).copyValue("EditWindow.Left"), Variant(qlonglong(10)));
}

TEST_F(PreferencesFixture, WriteReplacesTheFileWholeAndLeavesNoDebris)
{
    PreferencesDomain domain(path);
    domain.setValue("version", 1);
    ASSERT_TRUE(domain.synchronize());
    const QByteArray first = fileText();
    // A second name for the old file: an update in place would change what it reads.
    const QString oldName = dir.filePath("old-link");
    // A hard link keeps the old file's contents reachable after path is replaced by a new file; it
    // works because both names lie in the same temporary folder.
    ASSERT_EQ(::link(path.toLocal8Bit().constData(), oldName.toLocal8Bit().constData()), 0);

    domain.setValue("version", 2);
    ASSERT_TRUE(domain.synchronize());
    QFile old(oldName);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), first);
    EXPECT_NE(fileText(), first);
    // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"Velmo.plist"}));
}

// synchronize answers false while it has nothing to write and cannot read the file. Once a value
// is set, the same call succeeds and replaces the damaged text with a valid list.
TEST_F(PreferencesFixture, DamagedFileReadsAsEmptyAndIsReplacedByTheNextWrite)
{
    writeFileText("<plist><dict><key>half");
    PreferencesDomain domain(path);
    EXPECT_FALSE(domain.copyValue("half").isValid());
    EXPECT_FALSE(domain.synchronize()) << "nothing pending and nothing readable";
    EXPECT_EQ(fileText(), "<plist><dict><key>half") << "left alone while nothing is written";

    domain.setValue("fresh", "start");
    ASSERT_TRUE(domain.synchronize());
    EXPECT_EQ(PreferencesDomain(path).copyValue("fresh"), Variant("start"));
}

TEST_F(PreferencesFixture, SynchronizeWithoutChangesRereadsTheFile)
{
    PreferencesDomain domain(path);
    EXPECT_FALSE(domain.copyValue("a").isValid());
    // Written after the first read, so the domain's copy is out of date until synchronize loads
    // the file again.
    writeFileText("<plist><dict><key>a</key><string>from outside</string></dict></plist>");
    EXPECT_FALSE(domain.copyValue("a").isValid()) << "read once, on first use";
    ASSERT_TRUE(domain.synchronize());
    EXPECT_EQ(domain.copyValue("a"), Variant("from outside"));
    // Compared byte for byte, since a rewrite with the same values could still change the
    // formatting.
    EXPECT_EQ(fileText(), "<plist><dict><key>a</key><string>from outside</string></dict></plist>")
        << "nothing to write, so the file is not rewritten";
}

TEST(PreferencesApplicationDomain, LivesInTheUsersConfigurationFolder)
{
    const QString name = QCoreApplication::applicationName();
    {
        // The inner block ends this setting before the next one begins. The path is worked out at
        // each call, so the same process sees both results.
        ScopedEnv config("XDG_CONFIG_HOME", "/home/someone/conf");
        EXPECT_EQ(PreferencesDomain::applicationFilePath(), "/home/someone/conf/" + name + ".plist");
    }
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    // Without the variable the folder is .config in the user's home.
    EXPECT_EQ(PreferencesDomain::applicationFilePath(), QDir::homePath() + "/.config/" + name + ".plist");
}

// The one test that touches the process's application domain. The domain is made once per process,
// on first use, so its isolated configuration folder lives as long as the process.
TEST(PreferencesApplicationDomain, AppCallsWriteTheApplicationsFile)
{
    static QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScopedEnv config("XDG_CONFIG_HOME", dir.path().toLocal8Bit().constData());
    const QString expectedFile = PreferencesDomain::applicationFilePath();
    // Stops the test before anything is written if the application domain was already made with
    // another folder, in which case the calls below would change that file.
    ASSERT_EQ(PreferencesDomain::application().filePath(), expectedFile);

    ASSERT_TRUE(platform::setAppValue("donated", false));
    ASSERT_TRUE(platform::setAppValue("lastReminded", "99"));
    platform::removeAppValue("notifiedDonation");
    EXPECT_TRUE(platform::appValuesPending());
    EXPECT_EQ(platform::copyAppValue("lastReminded"), Variant("99"));
    ASSERT_TRUE(platform::appSynchronize());
    EXPECT_FALSE(platform::appValuesPending());

    // A separate domain on the same file shows what reached the disk; copyAppValue could answer
    // from memory.
    PreferencesDomain reloaded(expectedFile);
    EXPECT_EQ(reloaded.copyValue("donated"), Variant(false));
    EXPECT_EQ(reloaded.copyValue("lastReminded"), Variant("99"));
    EXPECT_FALSE(reloaded.copyValue("notifiedDonation").isValid());
}

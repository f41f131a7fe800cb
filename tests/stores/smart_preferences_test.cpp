// The preference store: system mode over the application's preferences domain, file mode over
// Preferences.plist.
#include "platform/scoped_env.h"
#include "stores/smart_preferences.h"
#include "stores/store_errors.h"
#include "stores/xml_dictionary.h"

#include "platform/collection.h"
#include "platform/preferences_domain.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace platform;
using stores::SmartPreferences;

namespace {

// The application's domain is made once per process, on first use, so its configuration folder is
// one for the whole process; each test uses keys of its own.
QString applicationDomainFolder()
{
    // Both statics are initialised on the first call only, so the variable is set once and later
    // calls just return the same path. The folder lasts until the process ends, as the domain
    // does.
    static QTemporaryDir dir;
    static const bool set = [] {
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        return true;
    }();
    (void)set;
    return dir.path();
}

// The tests here share one domain within the process, so a value or a pending mark left by one is
// seen by the next. That is why keys are not reused across tests and why SetUp starts with a
// synchronize.
class SystemMode : public ::testing::Test {
protected:
    void SetUp() override
    {
        applicationDomainFolder();
        appSynchronize(); // start with the pending-changes mark clear
        ASSERT_FALSE(appValuesPending());
    }
    // gtest builds the fixture's members before SetUp runs, so this store is constructed before
    // the first call sets the configuration folder.
    SmartPreferences prefs{"Velmo", false};
};

// Wraps types that Variant has no constructor for, such as a dictionary reference or a QList<int>.
template <typename T>
Variant v(const T& value)
{
    return QVariant::fromValue(value);
}

} // namespace

TEST(SmartPreferencesConstruction, AnEmptyNameFailsInBothModes)
{
    EXPECT_THROW(SmartPreferences("", false), stores::RuntimeException);
    EXPECT_THROW(SmartPreferences("", true), stores::RuntimeException);
}

TEST_F(SystemMode, ValuesAreConvertedIntoPropertyListValues)
{
    prefs.setValue("sys.int", 42);
    prefs.setValue("sys.single", 1.5f);
    prefs.setValue("sys.bool", true);
    prefs.setValue("sys.text", "hello");
    prefs.setValue("sys.long", qlonglong(1) << 40);
    EXPECT_TRUE(appValuesPending());

    // The type is checked apart from the value because QVariant compares numbers across types: an
    // int 42 equals a qlonglong 42, so the second check alone would not show the widening.
    EXPECT_EQ(copyAppValue("sys.int").metaType(), QMetaType::fromType<qlonglong>());
    EXPECT_EQ(copyAppValue("sys.int"), Variant(qlonglong(42)));
    EXPECT_EQ(copyAppValue("sys.single").metaType(), QMetaType::fromType<double>());
    EXPECT_EQ(copyAppValue("sys.single"), Variant(1.5));
    EXPECT_EQ(copyAppValue("sys.bool"), Variant(true));
    EXPECT_EQ(copyAppValue("sys.text"), Variant("hello"));
    EXPECT_EQ(copyAppValue("sys.long"), Variant(qlonglong(1) << 40));

    // Conversion goes down through the levels: both dictionaries come back as maps, and the 7 in
    // the inner one is widened to qlonglong just like a value at the top.
    auto nested = newDictionary();
    nested->setValue("n", 7);
    auto outer = newDictionary();
    outer->setValue("t", "x");
    outer->setValue("inner", v(nested));
    prefs.setValue("sys.dict", v(outer));
    const QVariantMap stored = copyAppValue("sys.dict").toMap();
    EXPECT_EQ(stored.value("t"), Variant("x"));
    EXPECT_EQ(stored.value("inner").toMap().value("n"), Variant(qlonglong(7)));

    prefs.setValue("sys.empty bools", v(QList<bool>()));
    // A typed list of colours is accepted but loses its element and is stored as an empty array. A
    // single colour, or one inside a QVariantList, is refused in the next test.
    prefs.setValue("sys.colours", v(QList<QColor>{Qt::red}));
    prefs.setValue("sys.ints", v(QList<int>{1, 2}));
    EXPECT_EQ(copyAppValue("sys.empty bools"), Variant(QVariantList()));
    EXPECT_EQ(copyAppValue("sys.colours"), Variant(QVariantList()));
    EXPECT_EQ(copyAppValue("sys.ints"), Variant(QVariantList{qlonglong(1), qlonglong(2)}));

    // A PreferenceObject is stored as the value it holds, so what a read hands back can be set
    // again.
    prefs.setValue("sys.object", v(std::make_shared<const stores::PreferenceObject>(stores::PreferenceObject{"same"})));
    EXPECT_EQ(copyAppValue("sys.object"), Variant("same"));
}

TEST_F(SystemMode, AValueThatCannotBeConvertedSetsNothing)
{
    prefs.setValue("sys.kept", "before");
    // Clears the mark left by the first setValue; otherwise the check in the loop could not tell
    // whether a refused value had set it.
    appSynchronize();

    // The colour sits two levels down beside a valid entry, so the refusal has to come from inside
    // the nesting and must not leave the valid part stored.
    auto nested = newDictionary();
    nested->setValue("colour", v(QColor(Qt::blue)));
    auto outer = newDictionary();
    outer->setValue("fine", 1);
    outer->setValue("deep", v(nested));
    for (const Variant& bad : {Variant(), v(QColor(Qt::red)), v(outer), v(QVariantList{1, v(QColor(Qt::red))}),
                               Variant(QByteArray("bytes")), v(newCollection())}) {
        // The whole value has to be converted before the domain is touched: after the throw the
        // old value is still there and no change is pending.
        EXPECT_THROW(prefs.setValue("sys.kept", bad), stores::UnsupportedFormatException);
        EXPECT_EQ(copyAppValue("sys.kept"), Variant("before"));
        EXPECT_FALSE(appValuesPending());
    }
}

TEST_F(SystemMode, SyncFollowsThePendingChangesMark)
{
    const QString file = PreferencesDomain::application().filePath();
    prefs.setValue("sys.sync", 1);
    EXPECT_TRUE(prefs.IsDirty());
    prefs.Sync(false);
    EXPECT_FALSE(prefs.IsDirty());
    ASSERT_TRUE(QFile::exists(file));

    // With the mark clear nothing is written.
    ASSERT_TRUE(QFile::remove(file));
    // The file was just deleted, so its absence after this call shows that Sync skipped the write
    // and did not merely write the same content again.
    prefs.Sync(false);
    EXPECT_FALSE(QFile::exists(file));

    // Removing a key that is not there still sets the mark, so the next Sync writes.
    prefs.Remove("sys.never there");
    EXPECT_TRUE(prefs.IsDirty());
    prefs.Sync(false);
    EXPECT_FALSE(prefs.IsDirty());
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(SystemMode, ReadsHandBackTheDomainsOwnValue)
{
    // In system mode an invalid default is handed back for a missing key, but a plain value such
    // as 0 throws. File mode returns the default instead, as with "fallback" further down.
    EXPECT_FALSE(prefs.Value("sys.missing", Variant()).isValid());
    EXPECT_THROW(prefs.Value("sys.missing", 0), stores::IllegalCastException);
    // Missing and wrong kind are kept apart: a missing key gives an empty array or a fresh
    // dictionary, a value of another kind gives nullopt or null.
    EXPECT_EQ(prefs.ValueAsArray("sys.missing"), QVariantList());
    const DictionaryRef fresh = prefs.ValueAsDict("sys.missing");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->count(), 0);

    // System mode hands values back inside a PreferenceObject, so callers must unwrap them through
    // its value field.
    prefs.setValue("sys.list", v(QStringList{"a"}));
    const Variant read = prefs.Value("sys.list", Variant());
    const auto object = read.value<stores::PreferenceObjectRef>();
    ASSERT_TRUE(object);
    EXPECT_EQ(object->value, Variant(QVariantList{"a"}));
    // A PreferenceObject is accepted as the default, so an earlier read can be passed back in; the
    // result is the stored value, wrapped again.
    EXPECT_EQ(prefs.Value("sys.list", read).value<stores::PreferenceObjectRef>()->value, object->value);
    // Even a stored list is not given out as an array in this mode. File mode does return one for
    // a list.
    EXPECT_EQ(prefs.ValueAsArray("sys.list"), std::nullopt);
    EXPECT_EQ(prefs.ValueAsDict("sys.list"), nullptr);
}

// The window bounds, written and synchronized, are there for the next run of the program.
TEST_F(SystemMode, WindowBoundsSurviveARestart)
{
    prefs.setValue("EditWindow.Left", 10);
    prefs.setValue("EditWindow.Top", 20);
    prefs.setValue("EditWindow.Width", 640);
    prefs.setValue("EditWindow.Height", 480);
    prefs.Sync(false);
    ASSERT_FALSE(appValuesPending());

    // The domain lives as long as the process, so a read in this one could be answered from
    // memory. Only a second process shows that the bounds came from the file.
    QProcess nextRun;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELMO_TEST_NEXT_RUN", "1");
    // The child must look in the same folder as this process, or it would open an empty domain.
    env.insert("XDG_CONFIG_HOME", applicationDomainFolder());
    nextRun.setProcessEnvironment(env);
    // The test binary runs itself again, limited to the one test that reads the bounds.
    nextRun.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SmartPreferencesNextRun.*"});
    ASSERT_TRUE(nextRun.waitForFinished(60000));
    const QString output = QString::fromUtf8(nextRun.readAll());
    EXPECT_EQ(nextRun.exitCode(), 0) << output.toStdString();
    // The exit code is not enough: a skipped test, or a filter that matches nothing, also ends
    // with 0. The OK line proves that the reading test ran and passed.
    EXPECT_TRUE(output.contains("[       OK ] SmartPreferencesNextRun.ReadsTheWindowBounds")) << output.toStdString();
}

// Runs only as the next run started by the test above.
TEST(SmartPreferencesNextRun, ReadsTheWindowBounds)
{
    // In an ordinary run of the whole suite the bounds may not have been written yet, so the test
    // steps aside unless the parent has set the variable.
    if (qEnvironmentVariable("VELMO_TEST_NEXT_RUN") != "1")
        GTEST_SKIP() << "only as the next run of WindowBoundsSurviveARestart";
    SmartPreferences prefs("Velmo", false);
    // Unwraps the stored value. A missing key gives an invalid Variant, so the comparison below
    // fails with a message and no null reference is followed.
    const auto read = [&](const char* key) {
        const auto object = prefs.Value(key, Variant()).value<stores::PreferenceObjectRef>();
        return object ? object->value : Variant();
    };
    EXPECT_EQ(read("EditWindow.Left"), Variant(qlonglong(10)));
    EXPECT_EQ(read("EditWindow.Top"), Variant(qlonglong(20)));
    EXPECT_EQ(read("EditWindow.Width"), Variant(qlonglong(640)));
    EXPECT_EQ(read("EditWindow.Height"), Variant(qlonglong(480)));
}

TEST(SmartPreferencesApplication, OneStoreForTheWholeRun)
{
    // Has to come before the first use of the store, since the domain takes its folder once for
    // the whole process.
    applicationDomainFolder();
    // The addresses are compared, so a second store with equal contents would fail here.
    EXPECT_EQ(&stores::applicationPreferences(), &stores::applicationPreferences());
}

namespace {

// Members are built from top to bottom and destroyed in reverse. The two folders must therefore
// stay above the variables that point into them. Each test gets fresh folders, so unlike in system
// mode nothing carries over.
class FileMode : public ::testing::Test {
protected:
    QTemporaryDir data;
    QTemporaryDir logs;
    ScopedEnv dataHome{"XDG_DATA_HOME", data.path().toUtf8().constData()};
    ScopedEnv log{"VELMO_LOG", logs.filePath("log").toUtf8().constData()};

    QString folder() const { return data.filePath("VelmoTest"); }
    QString prefsFile() const { return data.filePath("VelmoTest/Preferences.plist"); }
    QString logText() const
    {
        // Without a log file the result is an empty text, so a check for a message fails cleanly
        // when nothing was logged.
        QFile f(logs.filePath("log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

} // namespace

TEST_F(FileMode, ChangesReachTheFileAtSyncAndReadBack)
{
    {
        SmartPreferences prefs("VelmoTest", true);
        EXPECT_FALSE(QFile::exists(folder())) << "nothing to save, no folder made";
        prefs.setValue("name", "value");
        prefs.setValue("count", 3);
        EXPECT_TRUE(prefs.IsDirty());
        EXPECT_FALSE(QFile::exists(folder()));
        prefs.Sync(false);
        EXPECT_FALSE(prefs.IsDirty());
        ASSERT_TRUE(QFile::exists(prefsFile()));

        prefs.setValue("count", 3);
        EXPECT_FALSE(prefs.IsDirty()) << "the same value changes nothing";
        // 3 and 3.0 are equal as numbers, so the store has to compare the kind as well; otherwise
        // the change from integer to real would never reach the file.
        prefs.setValue("count", 3.0);
        EXPECT_TRUE(prefs.IsDirty()) << "a value of another kind is a change";
        prefs.Remove("name");
    } // the destructor saves what is dirty

    // A new store sees only what is in the file. The removal of "name" and the 3.0 were never
    // synced by hand, so they are here only if the destructor wrote them.
    SmartPreferences again("VelmoTest", true);
    EXPECT_FALSE(again.Value("name", Variant()).isValid());
    EXPECT_EQ(again.Value("count", Variant()), Variant(3.0));
    EXPECT_EQ(again.Value("missing", "fallback"), Variant("fallback"));
}

TEST_F(FileMode, SyncWithForceOnACleanStoreReadsTheFileAgain)
{
    SmartPreferences prefs("VelmoTest", true);
    prefs.setValue("a", 1);
    prefs.Sync(false);

    // Replaces the file behind the store's back with one that holds only "b". A value of "a" seen
    // after the forced Sync can therefore come only from memory.
    Dictionary outside;
    outside.setValue("b", "written by another");
    ASSERT_TRUE(stores::XMLDictionary::SaveXML(outside, FolderItem(prefsFile()), true));
    prefs.Sync(false);
    EXPECT_FALSE(prefs.Value("b", Variant()).isValid()) << "clean, not forced: nothing happens";
    prefs.Sync(true);
    EXPECT_EQ(prefs.Value("b", Variant()), Variant("written by another"));
    EXPECT_EQ(prefs.Value("a", Variant()), Variant(1)) << "loading merges";
}

TEST_F(FileMode, APlainFileWhereTheFolderShouldBe)
{
    // A plain file takes the name the folder needs, so the folder cannot be made.
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SmartPreferences prefs("VelmoTest", true);
    prefs.setValue("a", 1);
    prefs.Sync(false);
    // A failed save must leave the store dirty. If the mark were cleared, the retry at the end
    // would find nothing to do and the value would be lost.
    EXPECT_TRUE(prefs.IsDirty());
    EXPECT_TRUE(logText().contains("App data folder not a dir at: " + folder())) << logText().toStdString();
    EXPECT_EQ(prefs.AppSupportFolder(false), FolderItem());
    QFile::remove(folder());
    prefs.Sync(false);
    EXPECT_FALSE(prefs.IsDirty()) << "the next Sync tries again";
}

TEST_F(FileMode, AnUnreadableFileIsLoggedAndLeavesTheValues)
{
    // The folder is made by hand because the store makes it only when it has something to save.
    ASSERT_TRUE(QDir(data.path()).mkdir("VelmoTest"));
    QFile broken(prefsFile());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The document stops in the middle of the dictionary, so parsing fails after a key has already
    // been read.
    broken.write("<plist><dict><key>a</key>");
    broken.close();
    SmartPreferences prefs("VelmoTest", true);
    EXPECT_TRUE(logText().contains("Can't read prefs at: " + prefsFile()));
    // A failed load does not count as a change. Were the store dirty, its destructor would write
    // over the file that could not be read.
    EXPECT_FALSE(prefs.IsDirty());
}

TEST_F(FileMode, ArraysAndDictionaries)
{
    SmartPreferences prefs("VelmoTest", true);
    auto d = newDictionary();
    prefs.setValue("dict", v(d));
    prefs.setValue("ints", v(QList<int>{1, 2}));
    prefs.setValue("text", "x");
    // File mode keeps the reference itself: the dictionary handed back is the one that was set, so
    // a change made through either is seen by both.
    EXPECT_EQ(prefs.ValueAsDict("dict"), d);
    // The typed list comes back as a list of Variants, with its numbers still plain ints.
    EXPECT_EQ(prefs.ValueAsArray("ints"), (QVariantList{1, 2}));
    EXPECT_EQ(prefs.ValueAsArray("text"), std::nullopt);
    EXPECT_EQ(prefs.ValueAsDict("text"), nullptr);
    EXPECT_EQ(prefs.ValueAsDict("missing")->count(), 0);
}

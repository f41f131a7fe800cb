/*
 * Checks which paths the special folders resolve to when the environment or the executable's place
 * changes. Each test sets its input first, through ScopedEnv or setExecutableFileForTesting, and
 * asks for the folder afterwards. The executable set this way outlasts the test's scope, so it is
 * cleared again before the expectations run.
 */
#include "platform/special_folder.h"

#include "scoped_env.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

using platform::FolderItem;
namespace SpecialFolder = platform::SpecialFolder;

TEST(SpecialFolders, TemporaryFolderLiesUnderTheHostRoot)
{
    {
        // The root goes in front of /private/tmp, and the inner scope ends this setting before the
        // next one begins.
        ScopedEnv root("VELMO_ROOT", "/srv/host");
        EXPECT_EQ(SpecialFolder::temporary().path(), "/srv/host/private/tmp");
    }
    ScopedEnv root("VELMO_ROOT", nullptr);
    EXPECT_EQ(SpecialFolder::temporary().path(), "/private/tmp");
}

TEST(SpecialFolders, ApplicationDataFollowsXdgDataHome)
{
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ScopedEnv data("XDG_DATA_HOME", dir.path().toLocal8Bit().constData());
        EXPECT_EQ(SpecialFolder::applicationData().path(), dir.path());
    }
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // None of fresh/account/data exists yet, so isFolder() can hold only if asking for the
        // folder also makes it, parents included.
        ScopedEnv data("XDG_DATA_HOME", dir.filePath("fresh/account/data").toLocal8Bit().constData());
        EXPECT_TRUE(SpecialFolder::applicationData().isFolder()) << "a fresh account gets its folder";
    }
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // HOME points at a temporary directory, so the fallback is looked for there and not in the
    // real account.
    ScopedEnv homeEnv("HOME", home.path().toLocal8Bit().constData());
    const QString fallback = home.filePath(".local/share");
    // Unset, empty and relative values all count as no setting.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        SCOPED_TRACE(value ? value : "(unset)");
        ScopedEnv data("XDG_DATA_HOME", value);
        EXPECT_EQ(SpecialFolder::applicationData().path(), fallback);
    }
}

TEST(SpecialFolders, ResourcesFolderIsBesideTheExecutablesFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // No such file exists: the path is worked out from the name alone, up from MacOS to Contents
    // and down to Resources.
    platform::setExecutableFileForTesting(dir.filePath("My Apps/Velmo.app/Contents/MacOS/Velmo"));
    const FolderItem resources = SpecialFolder::resources();
    platform::setExecutableFileForTesting(QString());
    EXPECT_EQ(resources.path(), dir.filePath("My Apps/Velmo.app/Contents/Resources"));
}

TEST(SpecialFolders, BuiltBundleHoldsItsToolInResources)
{
    // VELMO_BUNDLE_DIR has to be a string literal, as it is joined to the rest by literal
    // concatenation.
    platform::setExecutableFileForTesting(VELMO_BUNDLE_DIR "/Contents/MacOS/Velmo");
    const FolderItem resources = SpecialFolder::resources();
    const FolderItem executable = platform::executableFile();
    platform::setExecutableFileForTesting(QString());

    EXPECT_TRUE(executable.exists());
    EXPECT_TRUE(resources.isFolder());
    EXPECT_TRUE(resources.child("Velmo_wrapper").child("Velmo_wrapper").exists());
}

TEST(SpecialFolders, ExecutableFileIsTheRunningProgram)
{
    const FolderItem executable = platform::executableFile();
    EXPECT_EQ(executable.path(), QCoreApplication::applicationFilePath());
    EXPECT_TRUE(executable.exists());
    EXPECT_FALSE(executable.isFolder());
}

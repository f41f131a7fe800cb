// The share path popup's rows, what each pick asks for, and the path it writes.
#include "sambaconfig/path_menu.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sambaconfig;

TEST(PathMenu, RowsCommandsAndThePathWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Shared/Music")));
    const QString music = dir.path() + QStringLiteral("/Shared/Music");
    const struct {
        QString path;
        QString name;
        bool finder;
        QString written;
    } cases[] = {
        {music, "Music", true, music},
        {dir.path() + "/Shared/Missing", "Missing", false, dir.path() + "/Shared/Missing"},
        {music + "/", "", true, music},          // a trailing "/": no name; the item is the folder
        {dir.path() + "//Shared//Music", "Music", true, music},
        {"relative/path", "path", false, "relative/path"}, // names no item: written as it stands
        {"", "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const PathMenuRows rows = pathMenuRows(c.path);
        EXPECT_EQ(rows.folderName, c.name);
        EXPECT_EQ(rows.offersShowInFinder, c.finder);
        EXPECT_EQ(pathParameterValue(c.path), c.written);
    }

    EXPECT_EQ(pathMenuCommand("selectFile"), PathMenuCommand::SelectDifferentPath);
    EXPECT_EQ(pathMenuCommand("SELECTFILE"), PathMenuCommand::SelectDifferentPath);
    EXPECT_EQ(pathMenuCommand("openfolder"), PathMenuCommand::ShowInFinder);
    EXPECT_EQ(pathMenuCommand(music), PathMenuCommand::None);
    EXPECT_EQ(pathMenuCommand(""), PathMenuCommand::None);
}

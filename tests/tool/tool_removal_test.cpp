// pkgDelete: a package installed by the stand-in installer is removed by its receipt, the file list
// walked backwards in the host root.
#include "tool_host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(ToolRemoval, RemovesTheReceiptsFilesInReverseOrderAndForgetsIt)
{
    ToolHost host;
    const QString package = host.makePackage(QStringLiteral("/Volumes/Test"), QStringLiteral("org.velmo.removal"),
        {{QStringLiteral("opt/local/vtest/bin/tool"), "x"},
         {QStringLiteral("opt/local/vtest/share/name with blank"), "x"},
         {QStringLiteral("opt/local/vtest/gone"), "x"}});
    // A link to a folder is removed as a link.
    QFile::link(QStringLiteral("share"), package + QStringLiteral("/Contents/Payload/opt/local/vtest/link"));
    ASSERT_EQ(host.run({QStringLiteral("install"), package}).status, 0);
    // Something the package did not bring, and an entry that has gone meanwhile.
    host.writeFile(QStringLiteral("/opt/local/vtest/share/foreign"), "not in the receipt");
    QFile::remove(host.path(QStringLiteral("/opt/local/vtest/gone")));

    const ToolRun run = host.run({QStringLiteral("pkgDelete"), QStringLiteral("org.velmo.removal")});
    EXPECT_EQ(run.status, 0);
    const QByteArray expected =
        "LINES:9\n"
        "FILE:/opt/local/vtest/share/name with blank\n"
        "DIR:/opt/local/vtest/share\n"
        "FILE:/opt/local/vtest/link\n"
        "FILE:/opt/local/vtest/gone\n" +
        host.path(QStringLiteral("/bin/rm")).toUtf8() + ": cannot remove '"
        + host.path(QStringLiteral("/opt/local/vtest/gone")).toUtf8() + "': No such file or directory\n"
        "FILE:/opt/local/vtest/bin/tool\n"
        "DIR:/opt/local/vtest/bin\n"
        "DIR:/opt/local/vtest\n"
        "DIR:/opt/local\n"
        "DIR:/opt\n"
        "Forgot package 'org.velmo.removal' on '/'.\n";
    EXPECT_EQ(run.out, expected);
    EXPECT_FALSE(QFileInfo::exists(host.path(QStringLiteral("/opt/local/vtest/bin"))));
    EXPECT_FALSE(QFileInfo(host.path(QStringLiteral("/opt/local/vtest/link"))).isSymLink());
    // A folder that still holds something foreign stays, and so do the folders above it.
    EXPECT_TRUE(QFileInfo::exists(host.path(QStringLiteral("/opt/local/vtest/share/foreign"))));
    EXPECT_FALSE(QFileInfo::exists(host.path(QStringLiteral("/private/var/db/receipts/org.velmo.removal.plist"))));
}

TEST(ToolRemoval, UnknownReceiptGivesLinesZeroAndThePkgutilMessages)
{
    ToolHost host;
    const ToolRun run = host.run({QStringLiteral("PKGDELETE"), QStringLiteral("org.velmo.unknown")});
    EXPECT_TRUE(run.out.startsWith("No receipt for 'org.velmo.unknown' found at '/'.\nLINES:0\n")
                || run.out.startsWith("LINES:0\n")) << run.out.constData();
    EXPECT_EQ(run.out.count("DIR:") + run.out.count("FILE:"), 0);
}

} // namespace

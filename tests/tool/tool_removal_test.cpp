// pkgDelete: the receipt's file list walked backwards in the host root.
#include "tool_host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(ToolRemoval, RemovesTheReceiptsFilesInReverseOrderAndForgetsIt)
{
    ToolHost host;
    host.writeFile(QStringLiteral("/opt/local/test/bin/tool"), "x");
    host.writeFile(QStringLiteral("/opt/local/test/share/name with blank"), "x");
    host.writeFile(QStringLiteral("/opt/local/test/keep/foreign"), "not in the receipt");
    QFile::link(host.path(QStringLiteral("/opt/local/test/share")), host.path(QStringLiteral("/opt/local/test/link")));
    host.writeFile(QStringLiteral("/receipts/org.samba.test"),
                   "opt/local/test\nopt/local/test/bin\nopt/local/test/bin/tool\nopt/local/test/share\n"
                   "opt/local/test/share/name with blank\nopt/local/test/keep\nopt/local/test/link\n"
                   "opt/local/test/missing\n");

    const ToolRun run = host.run({QStringLiteral("pkgDelete"), QStringLiteral("org.samba.test")});
    EXPECT_EQ(run.status, 0);
    const QByteArray expected =
        "LINES:8\n"
        "FILE:/opt/local/test/missing\n" +
        host.path(QStringLiteral("/bin/rm")).toUtf8() + ": cannot remove '" + host.path(QStringLiteral("/opt/local/test/missing")).toUtf8()
        + "': No such file or directory\n"
        "FILE:/opt/local/test/link\n"
        "DIR:/opt/local/test/keep\n"
        "FILE:/opt/local/test/share/name with blank\n"
        "DIR:/opt/local/test/share\n"
        "FILE:/opt/local/test/bin/tool\n"
        "DIR:/opt/local/test/bin\n"
        "DIR:/opt/local/test\n"
        "Forgot package 'org.samba.test' on '/'.\n";
    EXPECT_EQ(run.out, expected);
    EXPECT_FALSE(QFileInfo::exists(host.path(QStringLiteral("/opt/local/test/bin"))));
    EXPECT_FALSE(QFileInfo::exists(host.path(QStringLiteral("/opt/local/test/share"))));
    EXPECT_FALSE(QFileInfo(host.path(QStringLiteral("/opt/local/test/link"))).isSymLink());
    // A folder that still holds something foreign stays, and so does its parent.
    EXPECT_TRUE(QFileInfo::exists(host.path(QStringLiteral("/opt/local/test/keep/foreign"))));
    EXPECT_EQ(host.recordedRuns(QStringLiteral("pkgutil")).last(),
              (QStringList{QStringLiteral("--forget"), QStringLiteral("org.samba.test")}));
}

TEST(ToolRemoval, EmptyReceiptGivesLinesZeroAndIsForgotten)
{
    ToolHost host;
    host.writeFile(QStringLiteral("/receipts/org.samba.empty"), "");
    const ToolRun run = host.run({QStringLiteral("PKGDELETE"), QStringLiteral("org.samba.empty")});
    EXPECT_EQ(run.out, QByteArray("LINES:0\nForgot package 'org.samba.empty' on '/'.\n"));
    EXPECT_FALSE(QFileInfo::exists(host.path(QStringLiteral("/receipts/org.samba.empty"))));
}

} // namespace

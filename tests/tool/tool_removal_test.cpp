// pkgDelete: a package installed by the stand-in installer is removed by its receipt, the file list
// walked backwards in the host root. pkgDelete takes only the receipts of the packages Velmo removes.
#include "tool_host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ToolRemoval, RemovesTheReceiptsFilesInReverseOrderAndForgetsIt)
{
    ToolHost host;
    const QString package = host.makePackage(QStringLiteral("/Volumes/Test"), QStringLiteral("org.macports.zlib"),
        {{QStringLiteral("opt/local/vtest/bin/tool"), "x"},
         {QStringLiteral("opt/local/vtest/share/name with blank"), "x"},
         {QStringLiteral("opt/local/vtest/gone"), "x"}});
    // A link to a folder is removed as a link.
    QFile::link(QStringLiteral("share"), package + QStringLiteral("/Contents/Payload/opt/local/vtest/link"));
    ASSERT_EQ(host.run({QStringLiteral("install"), package}).status, 0);
    // Something the package did not bring, and an entry that has gone meanwhile.
    host.writeFile(QStringLiteral("/opt/local/vtest/share/foreign"), "not in the receipt");
    QFile::remove(host.path(QStringLiteral("/opt/local/vtest/gone")));

    const ToolRun run = host.run({QStringLiteral("pkgDelete"), QStringLiteral("org.macports.zlib")});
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
        "Forgot package 'org.macports.zlib' on '/'.\n";
    EXPECT_EQ(run.out, expected);
    EXPECT_FALSE(QFileInfo::exists(host.path(QStringLiteral("/opt/local/vtest/bin"))));
    EXPECT_FALSE(QFileInfo(host.path(QStringLiteral("/opt/local/vtest/link"))).isSymLink());
    // A folder that still holds something foreign stays, and so do the folders above it.
    EXPECT_TRUE(QFileInfo::exists(host.path(QStringLiteral("/opt/local/vtest/share/foreign"))));
    EXPECT_FALSE(QFileInfo::exists(host.path(QStringLiteral("/private/var/db/receipts/org.macports.zlib.plist"))));
}

TEST(ToolRemoval, UnknownReceiptGivesLinesZeroAndThePkgutilMessages)
{
    ToolHost host;
    const ToolRun run = host.run({QStringLiteral("PKGDELETE"), QStringLiteral("org.macports.expat")});
    EXPECT_TRUE(run.out.startsWith("No receipt for 'org.macports.expat' found at '/'.\nLINES:0\n")
                || run.out.startsWith("LINES:0\n")) << run.out.constData();
    EXPECT_EQ(run.out.count("DIR:") + run.out.count("FILE:"), 0);
}

struct HostileReceipt {
    const char* name;
    const char* entry;
};

void PrintTo(const HostileReceipt& c, std::ostream* os)
{
    *os << c.name;
}

class ToolHostileReceipt : public ::testing::TestWithParam<HostileReceipt> {};

// A receipt that names anything outside its prefix is refused whole: nothing removed, not forgotten.
TEST_P(ToolHostileReceipt, IsRefusedWhole)
{
    ToolHost host;
    host.writeFile(QStringLiteral("/opt/vtest/mine"), "the package's");
    host.writeFile(QStringLiteral("/private/etc/secret"), "secret");
    host.writeReceipt(QStringLiteral("org.macports.popt"),
                      {QStringLiteral("opt"), QStringLiteral("opt/vtest"), QStringLiteral("opt/vtest/mine"),
                       QString::fromUtf8(GetParam().entry).replace(QStringLiteral("R/"), host.root() + u'/')});

    const ToolRun run = host.run({QStringLiteral("pkgDelete"), QStringLiteral("org.macports.popt")});
    EXPECT_EQ(run.status, 2) << run.out.constData();
    EXPECT_TRUE(run.out.startsWith("ERROR - pkgDelete refuses org.macports.popt: ")) << run.out.constData();
    EXPECT_EQ(run.out.count('\n'), 1);
    EXPECT_TRUE(host.logLines().last().startsWith(QStringLiteral("1001 WRAPPER-REFUSED: pkgDelete refuses")));
    EXPECT_TRUE(QFileInfo::exists(host.path(QStringLiteral("/opt/vtest/mine"))));
    EXPECT_TRUE(QFileInfo::exists(host.path(QStringLiteral("/private/etc/secret"))));
    EXPECT_TRUE(QFileInfo::exists(host.path(QStringLiteral("/private/var/db/receipts/org.macports.popt.plist"))));
}

const HostileReceipt kHostileReceipts[] = {
    {"ClimbsOut", "opt/vtest/../../private/etc/secret"},
    {"StartsWithDotDot", "../outside"},
    {"AbsolutePathInTheRoot", "R/private/etc/secret"},
    {"AbsolutePathOfTheSystem", "/etc/velmo-never-there"},
    {"DotStep", "opt/./vtest/mine"},
    {"EmptyStep", "opt//vtest/mine"},
    {"EmptyEntry", ""},
};

INSTANTIATE_TEST_SUITE_P(Entries, ToolHostileReceipt, ::testing::ValuesIn(kHostileReceipts),
                         [](const ::testing::TestParamInfo<HostileReceipt>& info) { return std::string(info.param.name); });

// A link on an entry's way is never followed: what lies behind it stays, whether it leads elsewhere
// in the root or out of it; the link itself, when it is an entry, is removed as a link.
TEST(ToolRemoval, ALinkOnTheWayIsNotFollowed)
{
    ToolHost host;
    QTemporaryDir outside;
    QFile secret(outside.filePath(QStringLiteral("secret")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.close();
    host.writeFile(QStringLiteral("/private/etc/secret"), "secret");
    QDir().mkpath(host.path(QStringLiteral("/opt/vtest")));
    QFile::link(host.path(QStringLiteral("/private/etc")), host.path(QStringLiteral("/opt/vtest/in-root")));
    QFile::link(outside.path(), host.path(QStringLiteral("/opt/vtest/out-of-root")));
    host.writeReceipt(QStringLiteral("org.macports.gettext"),
                      {QStringLiteral("opt/vtest/in-root/secret"), QStringLiteral("opt/vtest/out-of-root/secret")});

    const ToolRun run = host.run({QStringLiteral("pkgDelete"), QStringLiteral("org.macports.gettext")});
    EXPECT_EQ(run.status, 0) << run.out.constData();
    EXPECT_TRUE(run.out.startsWith("LINES:2\nFILE:/opt/vtest/out-of-root/secret\n")) << run.out.constData();
    EXPECT_EQ(run.out.count("cannot remove"), 2) << run.out.constData();
    EXPECT_TRUE(QFileInfo::exists(host.path(QStringLiteral("/private/etc/secret"))));
    EXPECT_TRUE(QFileInfo::exists(outside.filePath(QStringLiteral("secret"))));
}

// A folder of the list swapped for a link after the list was read (a race made certain by the test
// build of the tool) leads the removal nowhere.
TEST(ToolRemoval, AFolderSwappedForALinkDuringTheWalkIsNotFollowed)
{
    ToolHost host;
    host.writeFile(QStringLiteral("/opt/vtest/secret"), "the package's");
    host.writeFile(QStringLiteral("/private/etc/secret"), "secret");
    host.writeReceipt(QStringLiteral("org.macports.ncurses"),
                      {QStringLiteral("opt"), QStringLiteral("opt/vtest"), QStringLiteral("opt/vtest/secret")});
    const ToolRun run = host.runWithSeam(
        "[ \"$1\" = pkgDelete-listed ] || exit 0\n"
        "mv \"$VELMO_ROOT/opt/vtest\" \"$VELMO_ROOT/opt/vtest.moved\"\n"
        "ln -s \"$VELMO_ROOT/private/etc\" \"$VELMO_ROOT/opt/vtest\"\n",
        {QStringLiteral("pkgDelete"), QStringLiteral("org.macports.ncurses")});
    EXPECT_EQ(run.status, 0) << run.out.constData();
    EXPECT_TRUE(QFileInfo::exists(host.path(QStringLiteral("/private/etc/secret")))) << run.out.constData();
    ASSERT_TRUE(QFileInfo::exists(host.path(QStringLiteral("/opt/vtest.moved/secret")))) << "the swap was made";
    EXPECT_TRUE(run.out.contains("FILE:/opt/vtest/secret\n" + host.path(QStringLiteral("/bin/rm")).toUtf8()
                                 + ": cannot remove")) << run.out.constData();
}

} // namespace

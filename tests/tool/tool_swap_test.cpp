// rm and install act through the folders they checked: a folder of the way swapped for a link after
// the check (a race made certain by the test build of the tool) leads neither elsewhere.
#include "tool_host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Swaps FOLDER (below the host root) for a link to TARGET when the tool reaches POINT.
QByteArray swapAt(const char* point, const QString& folder, const QString& target)
{
    return "[ \"$1\" = " + QByteArray(point) + " ] || exit 0\n"
           "mv \"$VELMO_ROOT" + folder.toUtf8() + "\" \"$VELMO_ROOT" + folder.toUtf8() + ".moved\"\n"
           "ln -s '" + target.toUtf8() + "' \"$VELMO_ROOT" + folder.toUtf8() + "\"\n";
}

TEST(ToolSwap, RmRemovesTheFileItCheckedNotTheOneALinkLeadsTo)
{
    ToolHost host;
    host.writeFile(QStringLiteral("/opt/local/etc/samba3/smb.conf"), "checked");
    // root's smb.conf outside the host root.
    QTemporaryDir outside;
    QDir().mkpath(outside.filePath(QStringLiteral("samba3")));
    const QString elsewhere = outside.filePath(QStringLiteral("samba3/smb.conf"));
    QFile file(elsewhere);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("elsewhere");
    file.close();

    const ToolRun run = host.runWithSeam(swapAt("rm-folders-checked", QStringLiteral("/opt/local/etc"), outside.path()),
                                         {QStringLiteral("rm"), QStringLiteral("-f"),
                                          host.path(QStringLiteral("/opt/local/etc/samba3/smb.conf"))});
    ASSERT_TRUE(QFileInfo(host.path(QStringLiteral("/opt/local/etc"))).isSymLink()) << "the swap was made";
    EXPECT_EQ(run.status, 0) << run.out.constData();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.constData();
    EXPECT_EQ(readFile(elsewhere), QByteArray("elsewhere"));
    EXPECT_FALSE(QFileInfo::exists(host.path(QStringLiteral("/opt/local/etc.moved/samba3/smb.conf"))));
}

TEST(ToolSwap, InstallRunsThePackageItCheckedNotTheOneALinkLeadsTo)
{
    ToolHost host;
    host.makePackage(QStringLiteral("/Volumes/Samba"), QStringLiteral("org.velmo.checked"),
                     {{QStringLiteral("opt/local/vtest/checked"), "x"}});
    // A package of the same name in another account's folder, which installs something else.
    host.makePackage(QStringLiteral("/private/others/Samba"), QStringLiteral("org.velmo.checked"),
                     {{QStringLiteral("opt/local/vtest/planted"), "x"}});

    const ToolRun run = host.runWithSeam(
        swapAt("install-volume-checked", QStringLiteral("/Volumes/Samba"), host.path(QStringLiteral("/private/others/Samba"))),
        {QStringLiteral("install"), host.path(QStringLiteral("/Volumes/Samba/org.velmo.checked.pkg"))});
    ASSERT_TRUE(QFileInfo(host.path(QStringLiteral("/Volumes/Samba"))).isSymLink()) << "the swap was made";
    EXPECT_EQ(run.status, 0) << run.out.constData();
    EXPECT_TRUE(run.out.contains("installer: The install was successful.")) << run.out.constData();
    EXPECT_TRUE(QFileInfo::exists(host.path(QStringLiteral("/opt/local/vtest/checked"))));
    EXPECT_FALSE(QFileInfo::exists(host.path(QStringLiteral("/opt/local/vtest/planted"))));
}

} // namespace

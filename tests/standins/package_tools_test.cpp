// hdiutil, installer and pkgutil stand-ins on the Samba installer image the build makes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <pugixml.hpp>

#include "host_root_fixture.h"

#include <sys/stat.h>

namespace {

// The installer test expects one receipt file for each of these ids.
const QStringList kComponents = {"org.macports.samba3", "org.macports.cyrus-sasl2", "org.macports.libiconv",
                                 "org.macports.openssl", "org.macports.popt", "org.macports.zlib",
                                 "org.macports.gettext", "org.macports.expat", "org.macports.ncurses"};

// The image lies in the build folder, outside the host root, so hdiutil is given its real path.
QString imagePath()
{
    return HostRoot::standinsDir() + "/samba3-3.6.25.dmg";
}

// The mount points of hdiutil's answer, found the way the installer sheet finds them.
QStringList mountPoints(const QString& plist)
{
    pugi::xml_document doc;
    QStringList points;
    // Text that is no XML gives an empty list, which is what the refusal test expects from the
    // output of a failed attach.
    if (!doc.load_string(plist.toUtf8().constData()))
        return points;
    // In a property list a value is the next sibling of its key, so the first string after the
    // mount-point key is its path. Entries of the array without that key add nothing.
    for (const auto& hit :
         doc.select_nodes("/plist/dict/array/dict/key[.='mount-point']/following-sibling::string[1]/text()"))
        points << QString::fromUtf8(hit.node().value());
    return points;
}

// Every test starts with a root in which nothing is attached or installed, so each one attaches
// the image itself before it uses the package.
class PackageTools : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host.laidOut()); }

    // Returns the mount point as a real path under the host root. Fatal assertions work only in
    // functions returning void, so this uses EXPECT, and value(0) yields an empty string where
    // indexing an empty list would be out of range.
    QString attach(const QString& image)
    {
        const CommandResult attached = host.run("/usr/bin/hdiutil", {"attach", "-plist", image});
        EXPECT_EQ(attached.exitCode, 0) << attached.err.toStdString();
        const QStringList points = mountPoints(attached.out);
        EXPECT_EQ(points.size(), 1) << attached.out.toStdString();
        return points.value(0);
    }

    // Looks for entries of any kind, because the package is a folder and not a file. With none
    // found the result is the volume path with a slash at its end, after a recorded failure.
    QString theOnlyPackage(const QString& volume)
    {
        const QStringList packages = QDir(volume).entryList({"*.mpkg"}, QDir::AllEntries);
        EXPECT_EQ(packages.size(), 1);
        return volume + "/" + packages.value(0);
    }

    HostRoot host;
};

TEST_F(PackageTools, AttachUnpacksUnderVolumesAndEjectRemovesIt)
{
    const QString volume = attach(imagePath());
    EXPECT_EQ(volume, host.at("/Volumes/Samba3"));
    EXPECT_TRUE(QFileInfo(theOnlyPackage(volume)).isDir());

    EXPECT_EQ(attach(imagePath()), volume) << "an attached image answers its present mount point";

    const CommandResult ejected = host.run("/usr/bin/hdiutil", {"eject", volume});
    EXPECT_EQ(ejected.exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(volume));
    // A second eject has to fail, since the volume is no longer there.
    EXPECT_NE(host.run("/usr/bin/hdiutil", {"eject", volume}).exitCode, 0);

    // detach takes the Mac path of the mount point as well.
    attach(imagePath());
    EXPECT_EQ(host.run("/usr/bin/hdiutil", {"detach", "/Volumes/Samba3"}).exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(volume));
}

// Tries four inputs: an HTML error page under the image's name, an empty file, a plain tar archive
// and a missing file. The .dmg ending must not be enough to be accepted.
TEST_F(PackageTools, AttachRefusesFilesThatAreNoImage)
{
    QFile page(host.at("/private/tmp/samba3.dmg"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body>Internal Server Error</body></html>\n");
    page.close();
    QFile emptyFile(host.at("/private/tmp/empty.dmg"));
    ASSERT_TRUE(emptyFile.open(QIODevice::WriteOnly));
    emptyFile.close();
    // A tar archive without the image marker.
    ASSERT_EQ(host.run("tar", {"-cf", host.at("/private/tmp/plain.dmg"), "-C", host.path(), "bin"}).exitCode, 0);

    for (const QString& file : {host.at("/private/tmp/samba3.dmg"), host.at("/private/tmp/empty.dmg"),
                                host.at("/private/tmp/plain.dmg"), host.at("/private/tmp/missing.dmg")}) {
        SCOPED_TRACE(file.toStdString());
        const CommandResult attached = host.run("/usr/bin/hdiutil", {"attach", "-plist", file});
        EXPECT_NE(attached.exitCode, 0);
        EXPECT_TRUE(mountPoints(attached.out).isEmpty());
    }
    // A refused file must not leave a half-made mount folder behind either.
    EXPECT_TRUE(QDir(host.at("/Volumes")).isEmpty());
}

// Follows one installation from its progress output to the files on disk, then runs an installed
// tool to show that the new layout is usable.
TEST_F(PackageTools, InstallerInstallsEveryComponentAndWritesReceipts)
{
    const QString package = theOnlyPackage(attach(imagePath()));
    const CommandResult installed = host.run(
        "/usr/sbin/installer", {"-lang", "en", "-verboseR", "-pkg", package, "-target", "/"});
    ASSERT_EQ(installed.exitCode, 0) << installed.out.toStdString();

    const QStringList lines = installed.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), "installer: The install was successful.");
    // Starting below zero lets a first value of 0 pass. If no percent line comes at all, the value
    // stays at -1 and the check for 100 after the loop fails.
    double lastPercent = -1;
    bool sawPhase = false;
    for (const QString& line : lines) {
        EXPECT_TRUE(line.startsWith("installer:")) << line.toStdString();
        if (line.startsWith("installer:%")) {
            // "installer:%" is 11 characters long, so "installer:%42.5" gives 42.5. Values may
            // repeat but must not go back.
            const double percent = line.mid(11).toDouble();
            EXPECT_GE(percent, lastPercent);
            lastPercent = percent;
        }
        sawPhase = sawPhase || line.startsWith("installer:PHASE:");
    }
    EXPECT_EQ(lastPercent, 100.0);
    EXPECT_TRUE(sawPhase);

    for (const QString& id : kComponents) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_TRUE(QFileInfo::exists(host.at("/private/var/db/receipts/" + id + ".plist")));
    }
    // Samba in the MacPorts layout: links to the real daemons, wrappers around the real tools.
    EXPECT_EQ(QFileInfo(host.at("/opt/local/sbin/smbd")).symLinkTarget(), "/usr/sbin/smbd");
    EXPECT_EQ(QFileInfo(host.at("/opt/local/sbin/nmbd")).symLinkTarget(), "/usr/sbin/nmbd");
    for (const char* tool : {"testparm", "smbpasswd", "pdbedit", "smbclient"})
        EXPECT_TRUE(QFileInfo(host.at(QString("/opt/local/bin/") + tool)).isExecutable()) << tool;
    EXPECT_TRUE(QFileInfo(host.at("/opt/local/etc/samba3")).isDir());

    // The testparm wrapper reads this layout's smb.conf unless it is given a file.
    QFile conf(host.at("/opt/local/etc/samba3/smb.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    // The made-up workgroup name serves as a marker: if it shows up in testparm's output, this
    // file was the one read.
    conf.write("[global]\n\tworkgroup = LAYOUTTEST\n");
    conf.close();
    const CommandResult parsed = host.run("/opt/local/bin/testparm", {"-s"});
    EXPECT_EQ(parsed.exitCode, 0) << parsed.err.toStdString();
    EXPECT_TRUE(parsed.out.contains("workgroup = LAYOUTTEST"));
    EXPECT_TRUE(parsed.err.contains(host.at("/opt/local/etc/samba3/smb.conf")));
    // The named file does not exist, so success here would mean that the wrapper had fallen back
    // to the layout's file.
    const CommandResult other = host.run("/opt/local/bin/testparm", {"-s", host.at("/private/tmp/none.conf")});
    EXPECT_NE(other.exitCode, 0) << "a named file is used instead of the layout's";
}

// Samba's account database is made by the installation, at its current version: the first process to
// open a database it has to make converts it by renaming a new file over it, and a daemon that opened
// the old file meanwhile would never see the accounts added later. A second installation keeps it.
TEST_F(PackageTools, InstallationMakesSambasAccountDatabaseOnceAndKeepsItsAccounts)
{
    const QString package = theOnlyPackage(attach(imagePath()));
    const QStringList install = {"-lang", "en", "-verboseR", "-pkg", package, "-target", "/"};
    ASSERT_EQ(host.run("/usr/sbin/installer", install).exitCode, 0);
    const QString passdb = host.at("/opt/local/var/samba3/private/passdb.tdb");
    const QFileInfo made(passdb);
    ASSERT_TRUE(made.isFile());
    // Only the owner may have access, as the database holds the password hashes of the accounts.
    EXPECT_EQ(made.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    const auto inode = [&] {
        // Writing to a file in place keeps its inode, while renaming another file over it brings a
        // new one. A failed stat gives 0, which no longer matches the number taken after the
        // installation.
        struct stat status {};
        return ::stat(QFile::encodeName(passdb).constData(), &status) == 0 ? status.st_ino : ino_t(0);
    };
    // Has to be taken before any Samba tool runs, since these tools are what might replace the
    // file.
    const ino_t madeInode = inode();

    const QString var = host.at("/opt/local/var/samba3");
    QFile conf(host.at("/opt/local/etc/samba3/smb.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    // arg() puts the same folder in place of every %1 and leaves %m alone for Samba to fill in.
    // The private dir must be the folder of passdb above, or the tools would open another database
    // and the inode checks would prove nothing.
    conf.write(QString("[global]\n\tpassdb backend = tdbsam\n\tprivate dir = %1/private\n\tstate directory = %1/state\n"
                       "\tlock directory = %1/lock\n\tcache directory = %1/cache\n\tpid directory = %1/run\n"
                       "\tncalrpc dir = %1/run/ncalrpc\n\tlog file = %1/log/log.%m\n")
                   .arg(var)
                   .toUtf8());
    conf.close();
    // Opened by Samba's tools, the database is read in place: nothing is renamed over it.
    const CommandResult listed = host.run("/opt/local/bin/pdbedit", {"-L"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_EQ(inode(), madeInode);
    QProcess added;
    // HostRoot::run closes standard input right after the start, which leaves no way to send a
    // password, so the process is driven directly here.
    added.start(host.at("/opt/local/bin/smbpasswd"), {"-a", "-s", "root"});
    // With -s smbpasswd reads the new password and its repetition from standard input, one line
    // each.
    added.write("Kept 1\nKept 1\n");
    added.closeWriteChannel();
    ASSERT_TRUE(added.waitForFinished(30000));
    ASSERT_EQ(added.exitCode(), 0) << added.readAllStandardError().toStdString();
    EXPECT_EQ(inode(), madeInode);

    // The same arguments as the first time: installing again must keep both the file and the
    // account just added to it.
    ASSERT_EQ(host.run("/usr/sbin/installer", install).exitCode, 0);
    EXPECT_EQ(inode(), madeInode);
    EXPECT_TRUE(host.run("/opt/local/bin/pdbedit", {"-L"}).out.startsWith("root:"));
}

// The three paths fail for different reasons: one does not exist, one is a folder that holds no
// package and one is an ordinary file. Each must give an error line first and a failing exit code.
TEST_F(PackageTools, InstallerFailsOnWhatIsNoPackage)
{
    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"a missing path", host.at("/Volumes/none.mpkg")},
        {"a folder without package information", host.at("/private/tmp")},
        {"a plain file", host.at("/bin/launchctl")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CommandResult result =
            host.run("/usr/sbin/installer", {"-lang", "en", "-verboseR", "-pkg", c.path, "-target", "/"});
        EXPECT_NE(result.exitCode, 0);
        EXPECT_TRUE(result.out.startsWith("installer: Error")) << result.out.toStdString();
    }
    // Not even the receipts folder may have been made, so the installer has to check the package
    // before it writes.
    EXPECT_FALSE(QFileInfo::exists(host.at("/private/var/db/receipts")));
}

TEST_F(PackageTools, InstallerReportsAFailedInstallation)
{
    // A file where the package needs its /opt folder.
    QFile blocker(host.at("/opt"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Attaching still works with /opt blocked, because the image is unpacked under /Volumes. The
    // failure therefore comes from the installation itself.
    const QString package = theOnlyPackage(attach(imagePath()));
    const CommandResult result =
        host.run("/usr/sbin/installer", {"-lang", "en", "-verboseR", "-pkg", package, "-target", "/"});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.out.trimmed().endsWith(")")) << result.out.toStdString();
    EXPECT_TRUE(result.out.contains("installer: The install failed.")) << result.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(host.at("/private/var/db/receipts/org.macports.libiconv.plist")))
        << "no receipt for a component that was not installed";
}

// The listing is checked against the disk, and then one receipt is forgotten to show that this
// affects the record and not the installed files.
TEST_F(PackageTools, PkgutilListsAndForgetsReceipts)
{
    const QString package = theOnlyPackage(attach(imagePath()));
    ASSERT_EQ(host.run("/usr/sbin/installer", {"-lang", "en", "-verboseR", "-pkg", package, "-target", "/"})
                  .exitCode,
              0);

    const CommandResult files = host.run("/usr/sbin/pkgutil", {"--files", "org.macports.samba3"});
    ASSERT_EQ(files.exitCode, 0);
    const QStringList entries = files.out.split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(entries.contains("opt/local/sbin/smbd"));
    EXPECT_TRUE(entries.contains("opt/local/bin/testparm"));
    for (int i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].toStdString());
        EXPECT_FALSE(entries[i].startsWith('/'));
        // exists() follows links and is false when the target is missing, so a link such as
        // opt/local/sbin/smbd is accepted as a link even where its daemon is not present.
        EXPECT_TRUE(QFileInfo(host.at("/" + entries[i])).exists() || QFileInfo(host.at("/" + entries[i])).isSymLink());
        // Parents come before their children.
        const qsizetype slash = entries[i].lastIndexOf('/');
        // A top-level entry has no slash, so lastIndexOf gives -1 and there is no parent to look
        // for. For "opt/local/bin/testparm" the parent "opt/local/bin" must be listed at a smaller
        // index.
        if (slash > 0) {
            const qsizetype parent = entries.indexOf(entries[i].left(slash));
            EXPECT_GE(parent, 0);
            EXPECT_LT(parent, i);
        }
    }

    const CommandResult forgot = host.run("/usr/sbin/pkgutil", {"--forget", "org.macports.zlib"});
    EXPECT_EQ(forgot.exitCode, 0);
    EXPECT_EQ(forgot.out, "Forgot package 'org.macports.zlib' on '/'.\n");
    EXPECT_TRUE(QFileInfo::exists(host.at("/opt/local/lib/libz.1.2.5.dylib"))) << "forgetting keeps the files";

    // Covers the receipt just forgotten, an id that was never installed and one shaped like a path
    // out of the receipts folder. All get the same answer on standard error, with nothing on
    // standard output.
    for (const QStringList& arguments : {QStringList{"--files", "org.macports.zlib"},
                                         QStringList{"--forget", "org.macports.zlib"},
                                         QStringList{"--files", "no.such.package"},
                                         QStringList{"--files", "../../../etc/passwd"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CommandResult unknown = host.run("/usr/sbin/pkgutil", arguments);
        EXPECT_NE(unknown.exitCode, 0);
        EXPECT_TRUE(unknown.out.isEmpty());
        EXPECT_TRUE(unknown.err.contains("No receipt for")) << unknown.err.toStdString();
    }
}

}  // namespace

// Attaching the installer image and finding its package, with volume names that a shell would read
// as syntax, through the hdiutil stand-in of a host root.
#include "installer/installer_volume.h"
#include "standins/host_root_fixture.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Checks how installer::openInstallerImage turns an image file into a mount point and a package
// path, and the two steps that can be tested alone: reading hdiutil's answer and picking the
// package in a folder. The fixture lays out a host root, names it in VELMO_ROOT, and has a script
// build images with a chosen volume name. The tests with built images then go from script to open
// call to the paths expected below the host root's /Volumes.
TEST(InstallerVolume, MountPointIsTheFirstOneInHdiutilsPropertyList)
{
    // The first entity has a device but no mount-point, so the result cannot simply come from the
    // first entry; the second gives /Volumes/Samba3 1 and the third must be ignored.
    const QString answer = QStringLiteral(
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>system-entities</key><array>"
        "<dict><key>dev-entry</key><string>/dev/disk2</string></dict>"
        "<dict><key>mount-point</key><string>/Volumes/Samba3 1</string></dict>"
        "<dict><key>mount-point</key><string>/Volumes/Other</string></dict></array></dict></plist>");
    EXPECT_EQ(installer::mountPointFromAttachOutput(answer), QStringLiteral("/Volumes/Samba3 1"));
    for (const char* bad : {"", "hdiutil: attach failed - image not recognized", "<plist><dict/></plist>"})
        EXPECT_EQ(installer::mountPointFromAttachOutput(QString::fromLatin1(bad)), QString()) << bad;
}

class InstallerVolumeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here ends SetUp and gtest skips the test body, so no test runs
        // against a half laid out root.
        ASSERT_TRUE(host.laidOut());
        qputenv("VELMO_ROOT", host.path().toUtf8());
    }
    void TearDown() override { qunsetenv("VELMO_ROOT"); }

    // Returns the new image's path, or an empty string when the script fails; the counter gives
    // each image of a test its own file, image1.dmg, image2.dmg.
    QString makeImage(const QString& volumeName)
    {
        const QString image = work.filePath(QStringLiteral("image%1.dmg").arg(++made));
        QProcess script;
        // A command hidden in a volume name would leave its file here, where the test looks for x,
        // y and z.
        script.setWorkingDirectory(work.path());
        // The arguments go to bash as a list, not as one command line, so the volume name arrives
        // whole, with its spaces, backquotes and dollar sign.
        script.start(QStringLiteral("bash"), {HostRoot::standinsDir() + QStringLiteral("/make-samba-image.sh"), image,
                                              QStringLiteral("3.6.25"), volumeName, QStringLiteral("1000")});
        script.waitForFinished(120000);
        return script.exitCode() == 0 ? image : QString();
    }

    HostRoot host;
    QTemporaryDir work;
    int made = 0;
};

TEST_F(InstallerVolumeTest, VolumeNamesAreOnlyNamesAndTheOnePackageIsFound)
{
    const QString names[] = {QStringLiteral("Samba3"), QStringLiteral("Samba 3 Installer"),
                             QStringLiteral("$(touch x)"), QStringLiteral("`touch y`;touch z")};
    for (const QString& name : names) {
        const QString image = makeImage(name);
        ASSERT_FALSE(image.isEmpty()) << name.toStdString();
        const installer::OpenedImage opened = installer::openInstallerImage(image);
        EXPECT_EQ(opened.mountPoint, host.at(QStringLiteral("/Volumes/") + name));
        EXPECT_EQ(opened.package, opened.mountPoint + QStringLiteral("/samba3-3.6.25.mpkg"));
        EXPECT_TRUE(QFile::exists(opened.mountPoint + QStringLiteral("/Padding.bin")));
        EXPECT_EQ(host.run(QStringLiteral("/usr/bin/hdiutil"), {QStringLiteral("eject"), opened.mountPoint}).exitCode, 0);
    }
    for (const char* made : {"x", "y", "z"}) {
        EXPECT_FALSE(QFile::exists(work.filePath(QString::fromLatin1(made)))) << made;
        // A command run from the test's own process would inherit its current folder, so that
        // place is looked at too.
        EXPECT_FALSE(QFile::exists(QDir::current().filePath(QString::fromLatin1(made)))) << made;
    }
}

TEST_F(InstallerVolumeTest, SecondAttachOfTheSameVolumeNameGetsANumberedFolder)
{
    const QString first = makeImage(QStringLiteral("Samba3"));
    // Another file with the same volume name attaches beside the first.
    const QString copy = first + QStringLiteral(".copy.dmg");
    ASSERT_TRUE(QFile::copy(first, copy));
    const installer::OpenedImage a = installer::openInstallerImage(first);
    const installer::OpenedImage b = installer::openInstallerImage(copy);
    EXPECT_EQ(a.mountPoint, host.at(QStringLiteral("/Volumes/Samba3")));
    EXPECT_EQ(b.mountPoint, host.at(QStringLiteral("/Volumes/Samba3 1")));
    EXPECT_EQ(b.package, b.mountPoint + QStringLiteral("/samba3-3.6.25.mpkg"));
}

TEST_F(InstallerVolumeTest, ImageThatIsNoImageOrHoldsNoSinglePackageGivesNoPackage)
{
    QFile page(work.filePath(QStringLiteral("page.dmg")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body>Not found</body></html>");
    page.close();
    const installer::OpenedImage refused = installer::openInstallerImage(page.fileName());
    EXPECT_EQ(refused.mountPoint, QString());
    EXPECT_EQ(refused.package, QString());

    // A plain folder stands for the volume, since singlePackageIn takes a path: no package gives
    // an empty string, a.mpkg alone gives its path, and a.mpkg beside b.mpkg gives empty again.
    QTemporaryDir volume;
    EXPECT_EQ(installer::singlePackageIn(volume.path()), QString());
    QDir(volume.path()).mkpath(QStringLiteral("a.mpkg"));
    EXPECT_EQ(installer::singlePackageIn(volume.path()), volume.path() + QStringLiteral("/a.mpkg"));
    QDir(volume.path()).mkpath(QStringLiteral("b.mpkg"));
    EXPECT_EQ(installer::singlePackageIn(volume.path()), QString());
}

} // namespace

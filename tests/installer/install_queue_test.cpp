// The installation queue: its lines in order, as the privileged splitter cuts them.
#include "installer/install_queue.h"
#include "service/command_line_splitter.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// The blank in the tool's path, like the one in the root below, makes a line split wrongly unless
// the queue protects it.
const QString kTool = QStringLiteral("/app/My Velmo.app/Contents/Resources/Velmo_wrapper/Velmo_wrapper");
const QString kRoot = QStringLiteral("/tmp/host root");

// The queue reads the host root from the environment, so it is set before each test and removed
// afterwards, so that it can't reach other tests in the same program.
class InstallQueueTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("VELMO_ROOT", kRoot.toUtf8()); }
    void TearDown() override { qunsetenv("VELMO_ROOT"); }

    // Each line as the program and arguments it starts, joined with "|" for easy reading.
    static QStringList started(const QStringList& lines)
    {
        // The lines go through the service's own splitter, so the tests compare what would be
        // started and not how it was quoted. A blank that separates arguments shows up as another
        // "|", as in "---Disabling|and|Unloading".
        QStringList out;
        for (const QString& line : lines) {
            const service::SplitCommand split = service::splitCommandLine(line);
            out << (QStringList{split.program} + split.arguments).join(u'|');
        }
        return out;
    }
};

TEST_F(InstallQueueTest, QueueTakesEachStepInOrderWithSystemPathsUnderTheHostRoot)
{
    installer::QueueInputs in;
    in.toolPath = kTool;
    // The blank and the "$(touch x)" must arrive unchanged inside one argument, with nothing
    // expanded on the way.
    in.packagePath = QStringLiteral("/tmp/host root/Volumes/Samba3 1/samba3 $(touch x).mpkg");
    in.takeSambaDown = true;
    // The middle job was not found, so its three lines are left out and only com.apple.smbd and
    // com.apple.smbd.preferences are taken down.
    in.systemJobProbed = {true, false, true};
    const installer::InstallQueue queue = installer::buildInstallQueue(in);

    const QString tool = QStringLiteral("/app/My Velmo.app/Contents/Resources/Velmo_wrapper/Velmo_wrapper|");
    // Only the echo program carries the host root; the job file paths handed to the tool stay
    // bare.
    const QString echo = kRoot + QStringLiteral("/bin/echo|");
    const QStringList expected = {
        tool + "stop|org.samba.smbd",
        tool + "remove|org.samba.smbd",
        tool + "unload|-w|/Library/LaunchDaemons/org.samba.smbd.plist",
        tool + "stop|org.samba.nmbd",
        tool + "remove|org.samba.nmbd",
        tool + "unload|-w|/Library/LaunchDaemons/org.samba.nmbd.plist",
        echo + "Velmo:INSTALL:---Starting---",
        tool + "install|" + in.packagePath,
        echo + "Velmo:INSTALLED:---Ended---",
        echo + "Velmo:DISABLE:---Disabling|and|Unloading|Original|Services---",
        tool + "stop|com.apple.smbd",
        tool + "unload|-w|/System/Library/LaunchDaemons/com.apple.smbd.plist",
        tool + "remove|com.apple.smbd",
        tool + "stop|com.apple.smbd.preferences",
        tool + "unload|-w|/System/Library/LaunchDaemons/com.apple.smbd.preferences.plist",
        tool + "remove|com.apple.smbd.preferences",
        echo + "Velmo:GETPLISTS:---Getting|PLISTs---",
        echo + "Velmo:CONFIGPLISTS:---Configuring|PLISTs---",
        echo + "Velmo:INSTALLDONE:---Installation|Complete---",
        echo + "Velmo:STARTSAMBA:---Starting|Samba|Services---",
    };
    EXPECT_EQ(started(queue.lines), expected);
    // Lines are counted from 0: six lines take Samba down (0 to 5), the INSTALL marker is 6 and
    // the package installation 7.
    EXPECT_EQ(queue.installLine, 7);
    EXPECT_EQ(queue.jobFilesAfter, 16) << "the job files come right after the GETPLISTS marker";
}

TEST_F(InstallQueueTest, WithoutRunningSambaOrProbesTheQueueBeginsWithTheInstallMarker)
{
    installer::QueueInputs in;
    in.toolPath = kTool;
    in.packagePath = QStringLiteral("/v/p.mpkg");
    const installer::InstallQueue queue = installer::buildInstallQueue(in);
    // Of the 20 lines in the full queue, the six for the running Samba and the six for the system
    // jobs are gone. The seven markers and the installation remain, even the DISABLE marker with
    // nothing to disable.
    EXPECT_EQ(queue.lines.size(), 8);
    EXPECT_EQ(queue.installLine, 1);
    EXPECT_TRUE(queue.lines.first().endsWith(QStringLiteral("/bin/echo Velmo:INSTALL:---Starting---")));
}

TEST_F(InstallQueueTest, PackagePathsWithQuotesOrControlCharactersCannotTravel)
{
    // Blanks, "$(" and backslashes are allowed, as the queue can carry them.
    for (const char* path : {"/Volumes/Samba3/p.mpkg", "/Volumes/Samba3 1/p.mpkg", "/Volumes/$(touch x)/p.mpkg",
                             "/Volumes/back\\ slash/p.mpkg"})
        EXPECT_TRUE(installer::packagePathFitsCommandLine(QString::fromUtf8(path))) << path;
    // Either kind of quote, a line break or an empty path is refused before a line is built from
    // it.
    for (const char* path : {"", "/Volumes/it's/p.mpkg", "/Volumes/\"q\"/p.mpkg", "/Volumes/a\nb/p.mpkg"})
        EXPECT_FALSE(installer::packagePathFitsCommandLine(QString::fromUtf8(path))) << path;
}

} // namespace

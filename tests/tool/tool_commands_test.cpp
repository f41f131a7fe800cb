// Velmo_wrapper's command words run in a temporary host root against real programs and recorders.
#include "tool_host.h"
#include "support/reachable_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file fails a comparison with
// expected content instead of stopping the test.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Copies over an existing file and then removes it. The second half works on the result of the
// first, so the order of the two runs matters.
TEST(ToolFiles, CpCopiesAndRmRemovesRealFiles)
{
    ToolHost host;
    // The files Velmo copies: its temporary file, in its private folder, over smb.conf.
    host.writeFile(QStringLiteral("/private/tmp/com.example.velmo.save.Ab12Cd/smb.conf"), "[global]\n");
    // Mode 0700, set after writeFile() has made the folder. The execute bit stays on because
    // without it the folder's owner could not reach the file inside.
    QFile::setPermissions(host.path(QStringLiteral("/private/tmp/com.example.velmo.save.Ab12Cd")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The target starts with other text, so reading "[global]" back later shows that it was
    // replaced and not merely left in place.
    host.writeFile(QStringLiteral("/opt/local/etc/samba3/smb.conf"), "[old]\n");
    const QString from = host.path(QStringLiteral("/private/tmp/com.example.velmo.save.Ab12Cd/smb.conf"));
    const QString to = host.path(QStringLiteral("/opt/local/etc/samba3/smb.conf"));

    const ToolRun copy = host.run({QStringLiteral("cp"), QStringLiteral("-fv"), from, to});
    EXPECT_EQ(copy.status, 0);
    EXPECT_EQ(readFile(to), QByteArray("[global]\n"));
    // The line cp prints for -v, relayed unchanged: source and target in single quotes with an
    // arrow between.
    EXPECT_EQ(copy.out, ("'" + from + "' -> '" + to + "'\n").toUtf8());

    // The word in capitals: the tool recognises its command words whatever their case.
    const ToolRun remove = host.run({QStringLiteral("RM"), QStringLiteral("-f"), to});
    EXPECT_EQ(remove.status, 0);
    EXPECT_FALSE(QFileInfo::exists(to));
    EXPECT_TRUE(remove.out.isEmpty());
}

// rm -f prints and ends as the real rm -f: nothing for a file that is gone, its line and status 1
// for one it cannot remove.
TEST(ToolFiles, RmPrintsWhatRmPrints)
{
    // Runs the host root's own rm first and takes its status and output as the expected values, so
    // no message text is fixed here. Both runs meet the same state, since neither path is changed
    // by the first one.
    ToolHost host;
    const QString job = host.path(QStringLiteral("/Library/LaunchDaemons/org.samba.smbd.plist"));
    const QString smbConf = host.path(QStringLiteral("/opt/local/etc/samba3/smb.conf"));
    // Makes a folder under the job file's name, which rm -f without -r cannot remove. For smb.conf
    // the next line makes just the parent folder, so that file is missing. These are the two cases
    // of the loop.
    QDir().mkpath(job);
    QDir().mkpath(QFileInfo(smbConf).path());
    for (const QString& file : {smbConf, job}) {
        SCOPED_TRACE(file.toStdString());
        QProcess rm;
        // rm writes its complaint to standard error, while the tool relays it on its standard
        // output. Merging the channels makes the two comparable.
        rm.setProcessChannelMode(QProcess::MergedChannels);
        // Started by the path under the host root because rm puts the name it was called by in
        // front of its message. Another path to rm would give a different line from the tool's.
        rm.start(host.path(QStringLiteral("/bin/rm")), {QStringLiteral("-f"), file});
        ASSERT_TRUE(rm.waitForFinished());
        const ToolRun run = host.run({QStringLiteral("rm"), QStringLiteral("-f"), file});
        EXPECT_EQ(run.status, rm.exitCode());
        EXPECT_EQ(run.out, rm.readAll());
    }
    // The folder outlived both runs, so the tool did not go further than rm -f does.
    EXPECT_TRUE(QFileInfo(job).isDir());
}

TEST(ToolLog, RunLogsItsCallAndEveryRelayedPieceAtLevel1001)
{
    ToolHost host;
    // A folder where the file should be: rm's line is the relayed piece.
    const QString file = host.path(QStringLiteral("/opt/local/etc/samba3/smb.conf"));
    QDir().mkpath(file);
    const ToolRun run = host.run({QStringLiteral("rm"), QStringLiteral("-f"), file});
    // An assertion that ends the test: with another status there would be no complaint from rm,
    // and the third log line below could not match.
    ASSERT_EQ(run.status, 1);
    const QString call = ToolHost::tool() + QStringLiteral(" rm -f ") + file;
    // The exact list fixes the order and the count: the call as received, the call about to be
    // run, then the relayed line, which has the level code but no WRAPPER tag. Here the first two
    // carry the same text.
    EXPECT_EQ(host.logLines(), (QStringList{QStringLiteral("1001 WRAPPER: ") + call,
                                            QStringLiteral("1001 WRAPPER-EXEC: ") + call,
                                            QStringLiteral("1001 ") + host.path(QStringLiteral("/bin/rm"))
                                                + QStringLiteral(": cannot remove '") + file
                                                + QStringLiteral("': Is a directory")}));
}

// Lays out three places where the log copy must not go: a link to a regular file, a FIFO nobody
// reads, and a file owned by another account. Each is named in VELMO_LOG for one run of a harmless
// stop command.
TEST(ToolLog, TheCopyIsAppendedOnlyToARegularFileReachedWithoutALink)
{
    ToolHost host(ToolHost::Programs::Recorders);
    QTemporaryDir folder;
    const QString kept = folder.filePath(QStringLiteral("kept"));
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep\n");
    file.close();
    QFile::link(kept, folder.filePath(QStringLiteral("link")));
    ::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("fifo"))).constData(), 0600);
    // The account may not get made, for which made() is the test. The file "others" then stays the
    // caller's own, an ordinary place for the log, so its content is checked at the end under the
    // same condition.
    UnixAccount account;
    const QString others = folder.filePath(QStringLiteral("others"));
    QFile::copy(kept, others);
    if (account.made())
        QProcess::execute(QStringLiteral("/bin/chown"), {account.name(), others});

    for (const char* name : {"link", "fifo", "others"}) {
        SCOPED_TRACE(name);
        // A plain blocking open of the FIFO for writing would wait for a reader that does not
        // come, so the run coming back at all is part of what is tested.
        const ToolRun run = host.runWith({{QStringLiteral("VELMO_LOG"), folder.filePath(QString::fromLatin1(name))}},
                                         {QStringLiteral("stop"), QStringLiteral("org.samba.smbd")});
        EXPECT_EQ(run.status, 0) << "the run went on without its log copy";
    }
    // The link leads to this file, so text written through the link would show up here.
    EXPECT_EQ(readFile(kept), QByteArray("keep\n"));
    // The link must also still be a link: replacing it with a new regular file would leave "kept"
    // intact and pass the check above.
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("link"))).isSymLink());
    if (account.made())
        EXPECT_EQ(readFile(others), QByteArray("keep\n"));
}

// Takes one job through load, start, list, stop and unload, then stops it once more. Each step
// needs the one before it, and the last stop fails because the label is no longer loaded.
TEST(ToolLaunchctl, JobLifeCycleThroughTheStandIn)
{
    ToolHost host;
    // A job of Samba's label (the only labels the tool lets through) that runs sleep.
    host.writeFile(QStringLiteral("/Library/LaunchDaemons/org.samba.smbd.plist"),
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                   "<key>Label</key><string>org.samba.smbd</string><key>ProgramArguments</key>"
                   "<array><string>/bin/sleep</string><string>60</string></array></dict></plist>\n");
    // The path as the Mac would have it, without the host root in front, unlike the paths given to
    // cp and rm.
    const QString plist = QStringLiteral("/Library/LaunchDaemons/org.samba.smbd.plist");
    EXPECT_EQ(host.run({QStringLiteral("load"), QStringLiteral("-w"), plist}).status, 0);
    EXPECT_EQ(host.run({QStringLiteral("start"), QStringLiteral("org.samba.smbd")}).status, 0);
    // Velmo asks launchctl itself, not through the tool.
    QProcess list;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Started directly, launchctl does not get its environment from ToolHost, so the host root is
    // passed to it here.
    environment.insert(QStringLiteral("VELMO_ROOT"), host.root());
    list.setProcessEnvironment(environment);
    list.start(host.path(QStringLiteral("/bin/launchctl")), {QStringLiteral("list"), QStringLiteral("org.samba.smbd")});
    ASSERT_TRUE(list.waitForFinished());
    // Kept in a variable because reading empties the process's buffer, and two checks below look
    // at the same text.
    const QByteArray listed = list.readAllStandardOutput();
    EXPECT_EQ(list.exitCode(), 0);
    EXPECT_TRUE(listed.contains("\"Label\" = \"org.samba.smbd\";")) << listed.constData();
    // The job sleeps for 60 seconds, which leaves it running while list is asked.
    EXPECT_TRUE(listed.contains("\"PID\" = ")) << "the job runs";
    EXPECT_EQ(host.run({QStringLiteral("stop"), QStringLiteral("org.samba.smbd")}).status, 0);
    EXPECT_EQ(host.run({QStringLiteral("unload"), QStringLiteral("-w"), plist}).status, 0);

    // A failing synchronous command gives only the error line, with launchctl's status.
    const ToolRun stop = host.run({QStringLiteral("stop"), QStringLiteral("org.samba.smbd")});
    EXPECT_EQ(stop.status, 1);
    // The program's path follows "ERROR -1" with no space between them, and the comparison is
    // exact.
    EXPECT_EQ(stop.out, ("ERROR -1" + host.path(QStringLiteral("/bin/launchctl")) + " stop org.samba.smbd\n").toUtf8());
}

TEST(ToolLaunchctl, ItsWordsGoToLaunchctlAsGivenWithAllArguments)
{
    ToolHost host(ToolHost::Programs::Recorders);
    const ToolRun stop = host.run({QStringLiteral("stop"), QStringLiteral("org.samba.smbd")});
    EXPECT_EQ(stop.status, 0);
    // What the recorder itself prints, its name and arguments, comes back through the tool's
    // output.
    EXPECT_EQ(stop.out, QByteArray("launchctl stop org.samba.smbd\n"));
    const ToolRun load = host.run({QStringLiteral("LoAd"), QStringLiteral("-w"),
                                   QStringLiteral("/Library/LaunchDaemons/org.samba.smbd.plist")});
    EXPECT_EQ(load.status, 0);
    // The runs stand in the order they were made, without the program's name. "LoAd" is recognised
    // as load yet handed on in the caller's spelling, not in lower case.
    EXPECT_EQ(host.recordedRuns(QStringLiteral("launchctl")),
              (QList<QStringList>{{QStringLiteral("stop"), QStringLiteral("org.samba.smbd")},
                                  {QStringLiteral("LoAd"), QStringLiteral("-w"),
                                   QStringLiteral("/Library/LaunchDaemons/org.samba.smbd.plist")}}));
}

TEST(ToolInstall, InstallsThePackageAndRelaysTheInstallersLines)
{
    ToolHost host;
    // Both the volume's name and so the package's path contain a space, which must survive as part
    // of one argument.
    const QString package = host.makePackage(QStringLiteral("/Volumes/Test Volume"), QStringLiteral("org.velmo.install"),
                                             {{QStringLiteral("opt/local/vtest/bin/tool"), "x"}});
    const ToolRun run = host.run({QStringLiteral("InStAlL"), package});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(QFileInfo::exists(host.path(QStringLiteral("/opt/local/vtest/bin/tool"))));
    const QList<QByteArray> lines = run.out.split('\n');
    EXPECT_EQ(lines.first(), QByteArray("installer: Package name is org.velmo.install"));
    EXPECT_TRUE(lines.contains("installer:%100.000000"));
    // The output ends with a line feed, so split() leaves an empty last element and the final real
    // line is the one before it.
    EXPECT_EQ(lines[lines.size() - 2], QByteArray("installer: The install was successful."));
    const QStringList log = host.logLines();
    // Guards the index below: with fewer than three lines log[2] would be out of range.
    ASSERT_GE(log.size(), 3);
    // The third log line is the installer's command line, with no space after the colon. It shows
    // the package by the path the caller gave, although the installer itself receives a path
    // through a descriptor.
    EXPECT_EQ(log[2], QStringLiteral("1001 WRAPPER-EXEC:") + host.path(QStringLiteral("/usr/sbin/installer"))
                          + QStringLiteral(" -lang en -verboseR -pkg ") + package + QStringLiteral(" -target /"));

    // The installer's own failure comes through with its status.
    host.writeFile(QStringLiteral("/Volumes/Test Volume/broken.pkg/readme"), "no package");
    // broken.pkg is a folder holding nothing but a readme, so the installer starts and then
    // rejects it.
    const ToolRun bad = host.run({QStringLiteral("install"), host.path(QStringLiteral("/Volumes/Test Volume/broken.pkg"))});
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(bad.out.startsWith("installer: Error")) << bad.out.constData();
}

TEST(ToolInstall, InstallerGetsItsFixedArgumentVector)
{
    ToolHost host(ToolHost::Programs::Recorders);
    host.writeFile(QStringLiteral("/Volumes/Samba 3/Samba 3.pkg/Contents/Info.plist"), "x");
    const QString package = host.path(QStringLiteral("/Volumes/Samba 3/Samba 3.pkg"));
    EXPECT_EQ(host.run({QStringLiteral("install"), package}).status, 0);
    const QList<QStringList> runs = host.recordedRuns(QStringLiteral("installer"));
    // Ends the test unless there was exactly one run, since runs[0] is read below.
    ASSERT_EQ(runs.size(), 1);
    // The package through the volume's descriptor, which the installer inherits.
    QStringList expected{QStringLiteral("-lang"), QStringLiteral("en"), QStringLiteral("-verboseR"),
                         QStringLiteral("-pkg"), runs[0].value(4), QStringLiteral("-target"), QStringLiteral("/")};
    EXPECT_EQ(runs[0], expected);
    // The descriptor's number can differ between runs, so the expected vector borrows the actual
    // fifth argument and its form is checked here instead. For example, "/proc/self/fd/7/Samba
    // 3.pkg" matches.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^/proc/self/fd/[0-9]+/Samba 3\\.pkg$")).match(runs[0].value(4)).hasMatch())
        << runs[0].value(4).toStdString();
}

TEST(ToolRelay, LinesWrittenInPiecesStayWholeAndNothingIsLostAtTheEnd)
{
    ToolHost host;
    // A line written in two pieces with a pause between, many lines at once, a last line without end.
    QFile::remove(host.path(QStringLiteral("/usr/sbin/installer")));
    // In the shell's printf "%%" gives one percent sign, so the pieces "installer:%4" and "5.5"
    // must come out joined as "installer:%45.5" despite the pause.
    host.script(QStringLiteral("/usr/sbin/installer"),
                "printf 'installer:%%4'; sleep 0.2; printf '5.5\\ninstaller:PHASE:Next\\n'\n"
                "i=0; while [ $i -lt 3000 ]; do echo \"installer:STATUS:line $i\"; i=$((i+1)); done\n"
                "printf 'installer: last'\n");
    host.writeFile(QStringLiteral("/Volumes/V/p.pkg/Contents/Info.plist"), "x");
    const ToolRun run = host.run({QStringLiteral("install"), host.path(QStringLiteral("/Volumes/V/p.pkg"))});
    EXPECT_EQ(run.status, 0);
    const QList<QByteArray> lines = run.out.split('\n');
    // Two lines from the first printf calls, 3000 from the loop, the last line, and the empty
    // element after the final line feed make 3004. The script ends without a line feed, so the
    // tool adds that one.
    ASSERT_EQ(lines.size(), 3000 + 4);
    EXPECT_EQ(lines[0], QByteArray("installer:%45.5"));
    EXPECT_EQ(lines[1], QByteArray("installer:PHASE:Next"));
    EXPECT_EQ(lines[2999 + 2], QByteArray("installer:STATUS:line 2999"));
    EXPECT_EQ(lines[3002], QByteArray("installer: last"));
    EXPECT_TRUE(lines[3003].isEmpty());
}

TEST(ToolGroups, CheckGroupsCountsTheUsersGroups)
{
    ToolHost host;
    QProcess id;
    id.start(QStringLiteral("/usr/bin/id"), {QStringLiteral("-Gn"), QStringLiteral("root")});
    id.waitForFinished();
    // The line feed stays attached to the last name and adds no element: "root bin\n" splits into
    // two parts and counts as 2.
    const qsizetype groups = QString::fromUtf8(id.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts).size();
    const ToolRun run = host.run({QStringLiteral("checkGroups"), QStringLiteral("root")});
    EXPECT_EQ(run.status, 0);
    // Text that is not a number would turn into 0 here, which differs from the count of a user
    // with at least one group.
    EXPECT_EQ(run.out.trimmed().toInt(), groups);
    EXPECT_TRUE(run.out.endsWith('\n'));
}

struct MissingCase {
    const char* name;
    QStringList args;
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as
// MissingCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const MissingCase& c, std::ostream* os)
{
    *os << c.name;
}

class ToolMissingArguments : public ::testing::TestWithParam<MissingCase> {};

// Each case must end with status 2 and a single error line before any of the recorded programs is
// started. The recorders make that visible: an empty list means no run.
TEST_P(ToolMissingArguments, RunNothingAndSayWhy)
{
    ToolHost host(ToolHost::Programs::Recorders);
    const ToolRun run = host.run(GetParam().args);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.startsWith("ERROR - ")) << run.out.constData();
    EXPECT_EQ(run.out.count('\n'), 1);
    for (const char* program : {"installer", "pkgutil", "smbpasswd", "launchctl"})
        EXPECT_TRUE(host.recordedRuns(QString::fromLatin1(program)).isEmpty()) << program;
}

// The names become part of the test names, so they must be unique and without spaces or
// punctuation. The last two cases do name a user: one lacks the password on standard input, the
// other puts it on the command line.
INSTANTIATE_TEST_SUITE_P(Words, ToolMissingArguments,
    ::testing::Values(MissingCase{"NoWord", {}},
                      MissingCase{"Install", {QStringLiteral("install")}},
                      MissingCase{"CheckGroups", {QStringLiteral("checkGroups")}},
                      MissingCase{"DelUser", {QStringLiteral("delUser")}},
                      MissingCase{"AddUser", {QStringLiteral("addUser")}},
                      MissingCase{"UserPass", {QStringLiteral("userPass")}},
                      MissingCase{"PkgDelete", {QStringLiteral("pkgDelete")}},
                      MissingCase{"AddUserWithoutPasswordInput", {QStringLiteral("addUser"), QStringLiteral("someone")}},
                      MissingCase{"PasswordAsArgument", {QStringLiteral("userPass"), QStringLiteral("someone"), QStringLiteral("pw")}}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

TEST(ToolLog, PasswordGivenAsArgumentNeverReachesTheLog)
{
    ToolHost host;
    const ToolRun run = host.run({QStringLiteral("addUser"), QStringLiteral("someone"), QStringLiteral("Sekr1t-arg")});
    EXPECT_NE(run.status, 0);
    // The lines are joined so that one search covers the whole log, including the line that
    // records the call.
    EXPECT_FALSE(host.logLines().join(u'\n').contains(QStringLiteral("Sekr1t-arg")));
    EXPECT_FALSE(run.out.contains("Sekr1t-arg"));
}

TEST(ToolSetuid, FailingSetuidWritesOneLineLogsOnlyTheCallAndExitsWith1)
{
    // Changing owners below and switching to another user with setpriv both need root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the tool as another user";
    ToolHost host;
    // The log copy is written only through folders of root's or the caller's that no one else can
    // write: here its folder and file are nobody's, as the copy of a user's own run would be.
    QFile(host.logFile()).open(QIODevice::WriteOnly);
    const QByteArray logFolder = QFile::encodeName(QFileInfo(host.logFile()).path());
    ASSERT_EQ(::chown(QFile::encodeName(host.logFile()).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chown(logFolder.constData(), 65534, 65534), 0);
    // Only the owner may write the folder, while others can still read and enter it.
    ASSERT_EQ(::chmod(logFolder.constData(), 0755), 0);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELMO_LOG"), host.logFile());
    environment.insert(QStringLiteral("VELMO_ROOT"), host.root());
    process.setProcessEnvironment(environment);
    // nobody cannot reach a build under a mode-700 folder: it runs a copy of the tool.
    const test_support::ReachableCopy tool(ToolHost::tool());
    // Without a copy setpriv would have no program to start.
    ASSERT_FALSE(tool.path().isEmpty());
    // setpriv gives up root's user, group and supplementary groups before it starts the tool, so
    // the tool's own attempt to become root fails. The arguments form an ordinary rm call on a
    // path that is not there.
    process.start(QStringLiteral("/usr/bin/setpriv"),
                  {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"),
                   tool.path(), QStringLiteral("rm"), QStringLiteral("/nonexistent")});
    ASSERT_TRUE(process.waitForFinished());
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(process.readAllStandardOutput(), QByteArray("ERROR-setuid failed.\n"));
    // There is no WRAPPER-EXEC line: the call is logged before the change of user is tried, and
    // the run ends before the command is reached.
    EXPECT_EQ(host.logLines(), QStringList{QStringLiteral("1001 WRAPPER: ") + tool.path() + QStringLiteral(" rm /nonexistent")});
}

} // namespace

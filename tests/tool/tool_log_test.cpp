// The tool's log copy (VELMO_LOG): what it and the refusal show of a caller's text, and the folders
// root writes it through.
#include "tool_host.h"

#include "support/log_copy_traps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Runs the tool with `word` and one argument of any bytes, which a QString cannot carry: a shell
// reads them from a file and hands them on as they are.
ToolRun runWithBytes(const ToolHost& host, const QTemporaryDir& scratch, const QString& word, const QByteArray& argument)
{
    const QString file = scratch.filePath(QStringLiteral("argument"));
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(argument);
    out.close();
    QProcess process;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert(QStringLiteral("VELMO_ROOT"), host.root());
    variables.insert(QStringLiteral("VELMO_LOG"), host.logFile());
    process.setProcessEnvironment(variables);
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("a=$(cat \"$2\"; echo .); exec \"$0\" \"$1\" \"${a%.}\""),
                                              ToolHost::tool(), word, file});
    process.waitForFinished();
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// A caller's text never starts a line of its own, moves the cursor or reorders the text around it,
// on the screen or in the log.
TEST(ToolShownText, IsEscapedInTheRefusalAndTheLogCopy)
{
    const struct {
        const char* what;
        QByteArray text;
        QByteArray shown;  // in the refusal
        QByteArray logged; // in the log copy's line of the call
    } cases[] = {
        {"a line feed", "x\nERROR - y", "\"x\\nERROR - y\"", "x\\nERROR - y"},
        {"a carriage return", "x\ry", "\"x\\x0dy\"", "x\\x0dy"},
        {"an escape sequence", "x\x1b[2Jy", "\"x\\x1b[2Jy\"", "x\\x1b[2Jy"},
        {"DEL", "x\x7fy", "\"x\\x7fy\"", "x\\x7fy"},
        {"CSI as a character, U+009B", "x\xc2\x9b" "2Jy", "\"x\\xc2\\x9b2Jy\"", "x\\xc2\\x9b2Jy"},
        {"NEL, U+0085", "x\xc2\x85y", "\"x\\xc2\\x85y\"", "x\\xc2\\x85y"},
        {"LINE SEPARATOR, U+2028", "x\xe2\x80\xa8y", "\"x\\xe2\\x80\\xa8y\"", "x\\xe2\\x80\\xa8y"},
        {"PARAGRAPH SEPARATOR, U+2029", "x\xe2\x80\xa9y", "\"x\\xe2\\x80\\xa9y\"", "x\\xe2\\x80\\xa9y"},
        {"a raw 0x9B byte", "x\x9b" "2Jy", "\"x\\x9b2Jy\"", "x\\x9b2Jy"},
        {"a backslash", "x\\ny", "\"x\\\\ny\"", "x\\ny"},
        {"RIGHT-TO-LEFT OVERRIDE, U+202E", "x\xe2\x80\xae" "y", "\"x\\xe2\\x80\\xaey\"", "x\\xe2\\x80\\xaey"},
        {"POP DIRECTIONAL ISOLATE, U+2069", "x\xe2\x81\xa9" "y", "\"x\\xe2\\x81\\xa9y\"", "x\\xe2\\x81\\xa9y"},
        {"ZERO WIDTH NO-BREAK SPACE, U+FEFF", "x\xef\xbb\xbf" "y", "\"x\\xef\\xbb\\xbfy\"", "x\\xef\\xbb\\xbfy"},
    };
    ToolHost host(ToolHost::Programs::Recorders);
    QTemporaryDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(host.logFile());
        const ToolRun run = runWithBytes(host, scratch, QStringLiteral("delUser"), c.text);

        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.startsWith("ERROR - delUser refuses the user name " + c.shown + ": ")) << run.out.constData();
        EXPECT_EQ(run.out.count('\n'), 1) << run.out.constData();
        const QByteArray call = QFile::encodeName(ToolHost::tool()) + " delUser " + c.logged;
        EXPECT_EQ(readFile(host.logFile()),
                  "1001 WRAPPER: " + call + "\n1001 WRAPPER-EXEC: " + call + "\n1001 WRAPPER-REFUSED: " + run.out.mid(8));
    }
}

// An account that is neither root nor the caller; no account needs to exist to own a folder.
const uid_t kOtherAccount = 4242;

// Root must not write where another account can lead it: through a link put on the way (here to a
// folder that stands in for /etc) or a folder on the way that another account can change. The command
// runs all the same.
TEST(ToolLogCopy, IsNotWrittenThroughAFolderAnotherAccountCanChange)
{
    enum Change { LinkedAway, OtherAccounts, OpenToAll };
    const struct {
        const char* what;
        Change change; // what is done to the folder "way" above the log's folder
        const char* reason;
    } cases[] = {
        {"a link on the way", LinkedAway, "/way\" on its way is a link"},
        {"a folder of another account on the way", OtherAccounts, "/way\" on its way is owned by another account"},
        {"a folder writable by all on the way", OpenToAll, "/way\" on its way is writable by others than its owner"},
    };
    ToolHost host(ToolHost::Programs::Recorders);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir top;
        QTemporaryDir elsewhere;
        const QString way = top.filePath(QStringLiteral("way"));
        if (c.change == LinkedAway) {
            ASSERT_TRUE(QDir(elsewhere.path()).mkpath(QStringLiteral("logs")));
            ASSERT_TRUE(QFile::link(elsewhere.path(), way));
        } else {
            ASSERT_TRUE(QDir(way).mkpath(QStringLiteral("logs")));
            if (c.change == OtherAccounts) {
                ASSERT_EQ(::chown(QFile::encodeName(way).constData(), kOtherAccount, kOtherAccount), 0);
            }
            ASSERT_EQ(::chmod(QFile::encodeName(way).constData(), c.change == OpenToAll ? 0777 : 0755), 0);
        }
        const QString log = way + QStringLiteral("/logs/zz-tool.log");
        QFile::remove(host.root() + QStringLiteral("/recorded-launchctl"));

        const ToolRun run
            = host.runWith({{QStringLiteral("VELMO_LOG"), log}}, {QStringLiteral("stop"), QStringLiteral("org.samba.smbd")});

        EXPECT_EQ(run.status, 0) << "the command ran without its log copy";
        EXPECT_EQ(host.recordedRuns(QStringLiteral("launchctl")),
                  (QList<QStringList>{{QStringLiteral("stop"), QStringLiteral("org.samba.smbd")}}));
        EXPECT_FALSE(QFileInfo::exists(log));
        EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("logs/zz-tool.log"))));
        EXPECT_TRUE(run.err.startsWith("The log copy \"" + QFile::encodeName(log) + "\" is not written: "))
            << run.err.constData();
        EXPECT_TRUE(run.err.contains(c.reason)) << run.err.constData();
        EXPECT_EQ(run.err.count('\n'), 1) << "told once";
    }
}

// What another account lays in a shared sticky folder where the copy is to be: the tool writes
// nothing through it (the administrator's file and the other account's own stay as they were), says
// the real reason once, and the command runs on. A FIFO without a reader does not hold the tool up.
TEST(ToolLogCopy, NamesWhyAFileAnotherAccountLaidInTheWayIsNotWritten)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another account";
    ToolHost host(ToolHost::Programs::Recorders);
    for (const auto& c : test_support::kLogTraps) {
        SCOPED_TRACE(c.what);
        const test_support::LogTrapFolder folder;
        const QString log = folder.lay(c.trap);
        ASSERT_FALSE(log.isEmpty());

        const ToolRun run
            = host.runWith({{QStringLiteral("VELMO_LOG"), log}}, {QStringLiteral("stop"), QStringLiteral("org.samba.smbd")});

        EXPECT_EQ(run.status, 0) << "the command ran without its log copy";
        EXPECT_EQ(folder.keptContents(), test_support::LogTrapFolder::kKept);
        if (c.trap == test_support::LogTrap::FileOfAnother) {
            EXPECT_EQ(QFileInfo(log).size(), 0);
        }
        EXPECT_TRUE(run.err.startsWith("The log copy \"" + QFile::encodeName(log) + "\" is not written: "))
            << run.err.constData();
        EXPECT_TRUE(run.err.contains(c.reason)) << run.err.constData();
        EXPECT_FALSE(run.err.contains("Permission denied")) << run.err.constData();
        EXPECT_EQ(run.err.count('\n'), 1) << "told once";
    }
}

} // namespace

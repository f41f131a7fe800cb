// The tick counter, the host root, the system log and the localized lookup.
#include "platform/host_root.h"
#include "platform/localized.h"
#include "platform/log_copy.h"
#include "platform/shown_text.h"
#include "platform/system_log.h"
#include "platform/ticks.h"
#include "scoped_env.h"
#include "support/log_copy_traps.h"
#include "support/syslog_catcher.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <limits>

#include <fcntl.h>
#include <unistd.h>

TEST(Ticks, WrapIsExplicitTwosComplement)
{
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    static_assert(platform::wrapTicks(std::int64_t(max) + 1) == std::numeric_limits<std::int32_t>::min());
    static_assert(platform::wrapTicks(std::int64_t(1) << 32) == 0);
    static_assert(platform::ticksBetween(max - 10, platform::wrapTicks(std::int64_t(max) + 50)) == 60);
    static_assert(platform::ticksBetween(100, 40) == -60);
}

TEST(Ticks, CountSixtyASecondAndCanBePinned)
{
    const auto a = platform::ticks();
    const auto b = platform::ticks();
    EXPECT_GE(platform::ticksBetween(a, b), 0);
    platform::setTicksForTesting(-5);
    EXPECT_EQ(platform::ticks(), -5);
    platform::setTicksForTesting(std::nullopt);
    EXPECT_NE(platform::ticks(), -5);
}

TEST(HostRoot, MapsAbsolutePathsOnlyWhenSet)
{
    qunsetenv("VELMO_ROOT");
    EXPECT_EQ(platform::hostPath("/opt/local/bin/testparm"), "/opt/local/bin/testparm");
    qputenv("VELMO_ROOT", "/tmp/host/");
    EXPECT_EQ(platform::hostPath("/opt/local/bin/testparm"), "/tmp/host/opt/local/bin/testparm");
    EXPECT_EQ(platform::hostPath("relative/file"), "relative/file");
    EXPECT_EQ(platform::hostRoot(), "/tmp/host");
    qunsetenv("VELMO_ROOT");
}

TEST(SystemLog, CopiesEachMessageAsOneLineWhenAsked)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    qputenv("VELMO_LOG", path.toUtf8());
    platform::systemLog(platform::kLogAlert, "WRAPPER: rm /tmp/x");
    platform::systemLog(1004, "two\nlines\r");
    // What could move the cursor or start a line: an escape sequence, a C1 control, a line separator.
    platform::systemLog(1004, QStringLiteral("\x1b[2Jcleared \u009b31m \u2028next"));
    // What could reorder or hide the text around it: a right-to-left override, a zero-width space.
    platform::systemLog(1004, QStringLiteral("\u202egpj.exe \u200b."));
    qunsetenv("VELMO_LOG");
    platform::systemLog(1004, "not copied");

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), "1001 WRAPPER: rm /tmp/x\n1004 two\\nlines\\x0d\n"
                                                 "1004 \\x1b[2Jcleared \\xc2\\x9b31m \\xe2\\x80\\xa8next\n"
                                                 "1004 \\xe2\\x80\\xaegpj.exe \\xe2\\x80\\x8b.\n");
}

// What another account lays in a shared sticky folder (as /tmp) where Velmo's copy is to be: Velmo
// writes nothing through it, neither into the administrator's file the trap leads to nor into the
// other account's own file or FIFO, and the reason is the real one.
TEST(SystemLog, WritesNothingThroughWhatAnotherAccountLaidInTheWay)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another account";
    for (const auto& c : test_support::kLogTraps) {
        SCOPED_TRACE(c.what);
        const test_support::LogTrapFolder folder;
        const QString log = folder.lay(c.trap);
        ASSERT_FALSE(log.isEmpty());
        // A reader on the FIFO, so that a write would not block but arrive.
        const int reader = c.trap == test_support::LogTrap::Fifo
                               ? ::open(QFile::encodeName(log).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)
                               : -1;
        {
            ScopedEnv copy("VELMO_LOG", QFile::encodeName(log).constData());
            platform::systemLog(platform::kLogAlert, QStringLiteral("WRAPPER: rm /tmp/x"));
        }

        EXPECT_EQ(folder.keptContents(), test_support::LogTrapFolder::kKept);
        if (c.trap == test_support::LogTrap::FileOfAnother) {
            EXPECT_EQ(QFileInfo(log).size(), 0);
        }
        if (reader >= 0) {
            char byte = 0;
            EXPECT_LE(::read(reader, &byte, 1), 0) << "a line reached the FIFO";
            ::close(reader);
        }
        platform::Descriptor file;
        const std::string problem = platform::openLogCopy(QFile::encodeName(log).toStdString(), ::getuid(), file);
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        EXPECT_FALSE(file.valid());
    }
}

// What Velmo hands to syslog(3), read where syslog(3) hands it over: a command line whose argument
// would clear the screen, start a line of its own or reverse the text around it is escaped, one line.
TEST(SystemLog, HandsSyslogTheMessageEscapedOnOneLine)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root for a mount namespace of its own";
    const test_support::SyslogCatcher catcher;
    ASSERT_TRUE(catcher.isReady());

    const QList<QByteArray> records = catcher.recordsOf([] {
        qunsetenv("VELMO_LOG");
        platform::systemLog(platform::kLogAlert, QStringLiteral("Velmo: Velmo_wrapper delUser x\x1b[2J\u0085\u202e\nERROR - y"));
    });

    ASSERT_EQ(records.size(), 1);
    EXPECT_TRUE(records[0].endsWith(": Velmo: Velmo_wrapper delUser x\\x1b[2J\\xc2\\x85\\xe2\\x80\\xae\\nERROR - y"))
        << platform::escapedText(records[0].toStdString());
    EXPECT_TRUE(test_support::holdsNothingToEscape(records[0])) << platform::escapedText(records[0].toStdString());
}

TEST(Localized, FallsBackToTheEnglishDefault)
{
    EXPECT_EQ(platform::localizedText("translationStrings.cancelPrompt", "Cancel"), "Cancel");
    platform::installTranslations({{"translationStrings.cancelPrompt", "Abbrechen"}});
    EXPECT_EQ(platform::localizedText("translationStrings.cancelPrompt", "Cancel"), "Abbrechen");
    EXPECT_EQ(platform::localizedText("translationStrings.other", "Other"), "Other");
    platform::installTranslations({});
}

// A program started before its input is at hand: it gets the input whole once given (its standard
// error left out), and one dropped unfinished is ended with what it started and collected, without
// ever reading.
#include "platform/shell.h"
#include "support/process_state.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>

#include <sys/wait.h>

using platform::ProgramAwaitingInput;

TEST(ProgramAwaitingInput, InputGivenLaterReachesTheProgramWholeAndOnlyItsOutputComesBack)
{
    // Larger than a pipe holds: input and output must flow at the same time.
    QByteArray big;
    for (int i = 0; big.size() < 1024 * 1024; ++i)
        big += QByteArray::number(i) + '\n';
    ProgramAwaitingInput run("sh", {"-c", "echo complaint >&2; exec cat"});
    const platform::ShellResult result = run.finish(big);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output.toUtf8(), big);
}

TEST(ProgramAwaitingInput, ADroppedRunIsEndedUnreadWithWhatItStarted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pids = dir.filePath("pids");
    const QString marker = dir.filePath("read");
    QList<pid_t> started;
    {
        ProgramAwaitingInput run("sh", {"-c", "echo $$ > " + platform::shellQuote(pids) + "; sleep 1000 & echo $! >> "
                                                  + platform::shellQuote(pids) + "; read line; touch "
                                                  + platform::shellQuote(marker) + "; wait"});
        QDeadlineTimer limit(20000); // only keeps a failing test from hanging
        while (started.size() < 2 && !limit.hasExpired()) {
            QThread::msleep(5);
            QFile f(pids);
            started.clear();
            if (f.open(QIODevice::ReadOnly))
                for (const QByteArray& id : f.readAll().split('\n'))
                    if (!id.trimmed().isEmpty())
                        started << id.trimmed().toInt();
        }
        ASSERT_EQ(started.size(), 2);
    }
    // The shell is collected by the time the run is gone; what it started has ended too.
    EXPECT_EQ(::waitpid(started[0], nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    if (!processEnds(started[1])) {
        ADD_FAILURE() << "process " << started[1] << " was left";
        ::kill(started[1], SIGKILL);
    }
    EXPECT_FALSE(QFile::exists(marker));
}

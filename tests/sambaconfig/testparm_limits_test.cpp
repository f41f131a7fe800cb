// A reading whose testparm never ends (smb.conf, or the default text, includes a FIFO, which no
// writer ever opens) is stopped at its time limit with a clear message, and no testparm it started
// is left running. The real testparm runs behind a wrapper that notes its process id.
#include "loaded_configuration.h"
#include "support/process_state.h"
#include "support/samba_host_root.h"
#include "sambaconfig/early_reading.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/stat.h>

using namespace sambaconfig;

namespace {

// The host root's testparm, noting its process id (kept by exec) before it runs the real one.
void writeNotingTestparm(const SambaHostRoot& host)
{
    QFile f(host.root() + "/opt/local/bin/testparm");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("#!/bin/sh\necho $$ >> '" + host.root().toUtf8() + "/testparm.pids'\n"
            "for a in \"$@\"; do case \"$a\" in -*) ;; *) exec /usr/bin/testparm \"$@\";; esac; done\n"
            "exec /usr/bin/testparm \"$@\" '" + host.smbConf().toUtf8() + "'\n");
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
}

QList<pid_t> notedTestparms(const SambaHostRoot& host)
{
    QList<pid_t> pids;
    QFile f(host.root() + "/testparm.pids");
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                pids << line.trimmed().toInt();
    return pids;
}

} // namespace

TEST(TestparmLimits, HungReadingIsStoppedWithAMessageAndLeavesNoTestparmRunning)
{
    struct Case {
        const char* name;
        bool early;           // the runs started as the program begins
        bool includeInSmbConf; // else the default text includes the FIFO, and smb.conf is missing
        bool reset;
    };
    const Case cases[] = {
        {"smb.conf includes a FIFO", false, true, false},
        {"the early runs read it", true, true, false},
        {"a reset reads smb.conf for its path", false, true, true},
        {"the default text includes a FIFO", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SambaHostRoot host;
        writeNotingTestparm(host);
        const QString fifo = host.root() + "/never-written";
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QByteArray include = " include = " + fifo.toUtf8() + "\n";
        if (c.includeInSmbConf)
            host.writeSmbConf("[global]\n netbios name = HUNG\n" + include);
        ShortTestparmLimits limits(500);
        if (c.early)
            startEarlyReading();

        ConfigurationModels models;
        QString problem;
        const LoadResult result = loadConfiguration(
            c.reset, templateOnlyDefaults("[global]\n netbios name = ***HOSTNAME***\n" + QString::fromUtf8(include)),
            models, &problem);

        EXPECT_EQ(result, LoadResult::Stopped);
        EXPECT_EQ(problem, stoppedReadingText(platform::ShellStop::TimeLimit));
        EXPECT_TRUE(problem.startsWith("testparm did not finish reading the configuration within 0.5 seconds"))
            << problem.toStdString();
        EXPECT_EQ(models.thisConf, nullptr);
        const QList<pid_t> pids = notedTestparms(host);
        EXPECT_FALSE(pids.isEmpty());
        for (pid_t pid : pids) {
            if (!processEnds(pid)) {
                ADD_FAILURE() << "testparm " << pid << " was left running";
                ::kill(pid, SIGKILL);
            }
        }
    }
}

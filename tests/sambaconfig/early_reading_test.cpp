// The first reading's testparm runs started as the program begins: a later reading takes their
// results while nothing they depend on has changed, and runs testparm anew otherwise. The real
// testparm runs behind a wrapper that notes each run.
#include "loaded_configuration.h"
#include "support/samba_host_root.h"
#include "sambaconfig/early_reading.h"

#include <QDir>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

using namespace sambaconfig;

namespace {

const QByteArray kSmbConf = "[global]\n netbios name = EARLY\n[First]\n path = /srv/first\n";
const QByteArray kChangedSmbConf = kSmbConf + "[Added]\n path = /srv/added\n";

// The host root's testparm, noting each run in testparm.log before it runs the real one. A new file is
// renamed over the old one, as a package update does: a shell still reading the old script while the
// early runs go on must not read the new text from the middle.
void writeNotingTestparm(const SambaHostRoot& host, const QByteArray& extraLine = {})
{
    const QString path = host.root() + "/opt/local/bin/testparm";
    QFile::remove(path + ".new");
    QFile f(path + ".new");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("#!/bin/sh\n" + extraLine + "echo \"$*\" >> '" + host.root().toUtf8() + "/testparm.log'\n"
            "for a in \"$@\"; do case \"$a\" in -*) ;; *) exec /usr/bin/testparm \"$@\";; esac; done\n"
            "exec /usr/bin/testparm \"$@\" '" + host.smbConf().toUtf8() + "'\n");
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
    ASSERT_EQ(::rename(QFile::encodeName(path + ".new").constData(), QFile::encodeName(path).constData()), 0);
}

// The runs of readings: the question of Samba's defaults (of /dev/null), which a reading starts
// beside them, is not one.
int testparmRuns(const SambaHostRoot& host)
{
    QFile log(host.root() + "/testparm.log");
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    int runs = 0;
    for (const QByteArray& line : log.readAll().split('\n'))
        runs += !line.isEmpty() && !line.endsWith(" /dev/null");
    return runs;
}

// Waits until the early runs have each noted themselves: a change made after that is certainly made
// after they began, and runs that a reading leaves behind have nothing left to note.
void waitForRuns(const SambaHostRoot& host, int count)
{
    QDeadlineTimer deadline(60000);
    while (testparmRuns(host) < count && !deadline.hasExpired())
        QThread::msleep(5);
    ASSERT_EQ(testparmRuns(host), count);
}

ConfigurationModels load(bool reset = false)
{
    ConfigurationModels models;
    EXPECT_EQ(loadConfiguration(reset, templateOnlyDefaults("[global]\n workgroup = TEMPLATE\n"), models),
              LoadResult::Loaded);
    return models;
}

} // namespace

TEST(EarlyReading, IsTakenOnlyWhileWhatItReadIsUnchanged)
{
    struct Case {
        const char* what;
        std::function<void(const SambaHostRoot&)> change; // made after the early runs began
        bool readAnew;
    } cases[] = {
        {"nothing changed", [](const SambaHostRoot&) {}, false},
        {"smb.conf changed", [](const SambaHostRoot& host) { host.writeSmbConf(kChangedSmbConf); }, true},
        {"smb.conf touched, same text", [](const SambaHostRoot& host) { host.writeSmbConf(kSmbConf); }, false},
        {"testparm replaced", [](const SambaHostRoot& host) { writeNotingTestparm(host, "# replaced\n"); }, true},
        {"environment changed", [](const SambaHostRoot&) { qputenv("VELMO_EARLY_READING_TEST", "1"); }, true},
    };
    for (const Case& c : cases) {
        SambaHostRoot host;
        writeNotingTestparm(host);
        host.writeSmbConf(kSmbConf);
        startEarlyReading();
        waitForRuns(host, 3);
        c.change(host);
        const ConfigurationModels models = load();
        qunsetenv("VELMO_EARLY_READING_TEST");

        const platform::Dictionary& effective = *models.thisConf->INI_Data;
        EXPECT_EQ(effective.text("GLOBAL/netbios name"), "EARLY") << c.what;
        EXPECT_EQ(effective.text("FIRST/path"), "/srv/first") << c.what;
        // What the load gives is always what smb.conf holds when it loads.
        EXPECT_EQ(effective.text("ADDED/path"), host.readSmbConf().contains("Added") ? "/srv/added" : "") << c.what;
        EXPECT_EQ(models.thisFullConf->INI_Data->text("GLOBAL/netbios name"), "EARLY") << c.what;
        EXPECT_TRUE(models.confParameters->INI_Data->hasKey("LOCAL/guest ok")) << c.what;
        EXPECT_EQ(testparmRuns(host), c.readAnew ? 6 : 3) << c.what;
    }
}

TEST(EarlyReading, IsTakenOnceAndOnlyByAReadingOfThisHostRootsSmbConf)
{
    SambaHostRoot host;
    writeNotingTestparm(host);
    host.writeSmbConf(kSmbConf);

    // A reset to the defaults does not take the runs of smb.conf.
    startEarlyReading();
    EXPECT_EQ(load(true).thisConf->INI_Data->text("GLOBAL/workgroup"), "TEMPLATE");

    // The runs are handed out once: the second reading runs testparm itself.
    startEarlyReading();
    EXPECT_EQ(load().thisConf->INI_Data->text("FIRST/path"), "/srv/first");
    const int afterFirst = testparmRuns(host);
    EXPECT_EQ(load().thisConf->INI_Data->text("FIRST/path"), "/srv/first");
    EXPECT_EQ(testparmRuns(host), afterFirst + 3);

    // Runs started in one host root are not taken in another.
    startEarlyReading();
    {
        SambaHostRoot other;
        writeNotingTestparm(other);
        other.writeSmbConf(kChangedSmbConf);
        EXPECT_EQ(load().thisConf->INI_Data->text("ADDED/path"), "/srv/added");
        EXPECT_EQ(testparmRuns(other), 3);
    }
}

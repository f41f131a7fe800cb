#include "sambaconfig/early_reading.h"

#include "platform/cooperative_thread.h"
#include "platform/host_root.h"
#include "sambaconfig/config_reader.h"
#include "sambaconfig/testparm_output.h"
#include "stores/ini_file.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include <sys/stat.h>

extern char** environ;

namespace sambaconfig {

namespace {

// The program's own testparm and the smb.conf it reads when it is named no file.
const char kTestparm[] = "/opt/local/bin/testparm";
const char kSmbConf[] = "/opt/local/etc/samba3/smb.conf";

struct FileState {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified {};
    timespec changed {};

    bool operator==(const FileState& other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size
            && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec
            && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

FileState fileState(const QString& path)
{
    struct stat s {};
    if (::stat(QFile::encodeName(path).constData(), &s) != 0)
        return {};
    return {true, s.st_dev, s.st_ino, s.st_size, s.st_mtim, s.st_ctim};
}

// What testparm's output depends on, as far as the program can tell: its environment, the program
// itself and the text of smb.conf (an unreadable file counts as its own state).
struct Dependencies {
    QByteArrayList environment;
    QString testparm;
    FileState testparmState;
    QString smbConf;
    bool smbConfReadable = false;
    QByteArray smbConfText;

    bool operator==(const Dependencies& other) const = default;
};

Dependencies currentDependencies()
{
    Dependencies d;
    for (char** e = environ; *e; ++e)
        d.environment.append(QByteArray(*e));
    d.testparm = platform::hostPath(QString::fromLatin1(kTestparm));
    d.testparmState = fileState(d.testparm);
    d.smbConf = platform::hostPath(QString::fromLatin1(kSmbConf));
    QFile conf(d.smbConf);
    d.smbConfReadable = conf.open(QIODevice::ReadOnly);
    if (d.smbConfReadable)
        d.smbConfText = conf.readAll();
    return d;
}

struct EarlyRun {
    platform::ShellResult result;
    std::shared_ptr<stores::classINI_FILE> model;
};

struct EarlyRuns {
    QStringList commands;
    Dependencies before;
    std::vector<std::future<EarlyRun>> runs;
};

// The model a reading of smb.conf makes of the output of its command (see EarlyReading).
std::shared_ptr<stores::classINI_FILE> modelOfOutput(int command, const QString& output)
{
    switch (command) {
    // Read in place: the outputs of a large configuration are megabytes each.
    case 0: return modelOfText(output);
    case 1: return modelOfText(fromFirstGlobalView(output));
    default: return modelOfText(fromFirstGlobalView(output), kPlaceholderCompletion);
    }
}

std::unique_ptr<EarlyRuns>& earlyRuns()
{
    static std::unique_ptr<EarlyRuns> runs;
    return runs;
}

bool ended(std::future<EarlyRun>& result)
{
    return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

void startEarlyReading()
{
    auto runs = std::make_unique<EarlyRuns>();
    runs->before = currentDependencies();
    runs->commands = readingCommands(runs->before.testparm, true);
    for (int i = 0; i < runs->commands.size(); ++i) {
        // Each on a thread of its own, whose future waits for it when dropped: a run must not outlive
        // the program's objects and libraries into its exit. The runs read the environment noted, not
        // the program's: Qt's start may change that meanwhile.
        runs->runs.push_back(std::async(std::launch::async, [i, command = runs->commands.at(i),
                                                             environment = runs->before.environment,
                                                             limits = testparmLimits()] {
            EarlyRun run;
            run.result = platform::runShellWithEnvironment(command, environment, limits);
            run.model = modelOfOutput(i, run.result.output);
            return run;
        }));
    }
    earlyRuns() = std::move(runs);
}

std::optional<EarlyReading> takeEarlyReading(const QStringList& commands)
{
    const std::unique_ptr<EarlyRuns> runs = std::move(earlyRuns());
    if (!runs || runs->commands != commands)
        return std::nullopt;
    EarlyReading reading;
    QList<std::shared_ptr<stores::classINI_FILE>> models;
    for (std::future<EarlyRun>& run : runs->runs) {
        while (!ended(run))
            platform::sleepCurrentThread(1);
        EarlyRun ran = run.get();
        reading.results.append(ran.result);
        models.append(ran.model);
    }
    // Checked once the runs have ended, so that a change made while they ran counts too.
    if (!(currentDependencies() == runs->before))
        return std::nullopt;
    if (QDir::cleanPath(configPathFromOutput(reading.results.value(1).output)) != QDir::cleanPath(runs->before.smbConf))
        return std::nullopt;
    reading.catalogue = models.value(0);
    reading.effective = models.value(1);
    reading.full = models.value(2);
    return reading;
}

} // namespace sambaconfig

// The main window's configuration roads on a 1,000-share smb.conf (20,000 lines), in a host root with
// the real testparm: reading it (catalogue, effective and full configuration) and filling the share
// list and the server parameter list; and saving it (the model built, normalised by testparm, backed
// up and copied into place by the real privileged tool, VELMO_AUTH=grant, as root). Each benchmark
// also times, in the same run, the bare testparm runs its road makes, and reports both and their ratio.
// The first save of a run is timed apart: it may have to ask for Samba's defaults.
#include "bare_testparm.h"
#include "host_files.h"
#include "start_probe_run.h"
#include "thousand_shares.h"

#include "app/startup.h"
#include "app/velmo.h"
#include "mainwindow/main_config.h"
#include "platform/list_box.h"
#include "platform/preferences_domain.h"
#include "platform/shell.h"
#include "platform/special_folder.h"
#include "sambaconfig/parameter_list_box.h"
#include "sambaconfig/parameter_values.h"
#include "sambaconfig/samba_defaults.h"
#include "sambaconfig/save_model.h"
#include "stores/ini_file.h"
#include "toolbox/list_box_popup.h"
#include "standins/host_root_fixture.h" // tests/standins

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <thread>

namespace {


// A host root with the tools the roads name, the testparm wrapper of the Samba layout and the
// 1,000-share smb.conf; the application and its main window opened on the real bundle.
struct Host {
    QTemporaryDir root;
    QTemporaryDir preferences;
    QString smbConf = root.filePath("opt/local/etc/samba3/smb.conf");
    MainConfig* window = nullptr;

    Host()
    {
        const QString r = root.path();
        for (const char* tool : {"/bin/hostname", "/usr/bin/which", "/usr/bin/mktemp", "/bin/cp"}) {
            QDir().mkpath(QFileInfo(r + tool).path());
            QFile::link(QString::fromLatin1(tool), r + tool);
        }
        QDir().mkpath(r + "/private/tmp");
        writeTestparm(r, smbConf);
        writeFile(smbConf, thousandShares(true));
        qputenv("VELMO_ROOT", r.toUtf8());
        qputenv("VELMO_AUTH", "grant");
        qputenv("XDG_CONFIG_HOME", preferences.path().toUtf8());
        platform::setAppValue(QStringLiteral("donated"), true);
        platform::appSynchronize();
        platform::setExecutableFileForTesting(QStringLiteral(VELMO_BUILD_DIR "/Velmo.app/Contents/MacOS/Velmo"));
        Velmo* app = startVelmo();
        app->raiseOpen();
        window = MainConfig::instance();
        window->getHostname();
    }
};

Host& host()
{
    static Host h;
    return h;
}

double bareReadingMs()
{
    return ::bareReadingMs(host().smbConf);
}

void report(benchmark::State& state, double roadMs, double bareMs)
{
    const double n = double(state.iterations());
    state.counters["road_ms"] = roadMs / n;
    state.counters["bare_testparm_ms"] = bareMs / n;
    state.counters["ratio"] = roadMs / bareMs;
}

// Each iteration: loadConfigs, populateShares and populateServerDetails from an empty share list (as
// at start-up; emptying it is not timed), then the three bare testparm runs of the same file. Reports
// road_ms, bare_testparm_ms and their ratio.
void timeReadAndFill(benchmark::State& state, int shares)
{
    MainConfig& window = *host().window;
    double roadMs = 0;
    double bareMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window.shareList->deleteAllRows();
        window.selectedShareDict.reset();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        if (!window.loadConfigs(false))
            state.SkipWithError("the configuration did not load");
        window.populateShares();
        window.populateServerDetails();
        roadMs += clock.nsecsElapsed() / 1e6;
        if (window.shareList->rowCount() != shares)
            state.SkipWithError("the share list does not hold every share");
        state.PauseTiming();
        bareMs += bareReadingMs();
        state.ResumeTiming();
    }
    report(state, roadMs, bareMs);
}

// loadConfigs, populateShares and populateServerDetails against testparm --show-all-parameters, -s
// and -sv of the same file.
void ReadAndFillThousandShares(benchmark::State& state)
{
    timeReadAndFill(state, 1000);
}
BENCHMARK(ReadAndFillThousandShares)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Reading and filling at 100, 1,000, 5,000 and 20,000 shares: loadConfigs, populateShares and
// populateServerDetails on an smb.conf of that many shares against the three bare testparm runs of
// the same file in the same iteration (road_ms, bare_testparm_ms, ratio). Memory is the peak resident
// size of a whole start of the program up to both lists filled (bench/start_probe) on the same file
// (peak_MB), against the same start on a configuration without shares (empty_peak_MB); kB_per_share
// is the difference over the shares. Goals: ratio under 1.2, kB_per_share at most 10.
void ReadAndFillLargeConfiguration(benchmark::State& state)
{
    const int shares = int(state.range(0));
    const QByteArray text = sharesConfiguration(shares, true);
    double peakMB = 0;
    double emptyPeakMB = 0;
    {
        StartHost withShares(text, shares);
        StartHost empty(sharesConfiguration(0, true), 0);
        const ProbeRun run = runProbe(withShares);
        const ProbeRun emptyRun = runProbe(empty);
        if (run.status != 0 || emptyRun.status != 0) {
            state.SkipWithError("the started program did not fill the lists");
            return;
        }
        peakMB = run.peakMB;
        emptyPeakMB = emptyRun.peakMB;
    }
    writeFile(host().smbConf, text);
    timeReadAndFill(state, shares);
    // The other benchmarks read the 1,000-share file.
    MainConfig& window = *host().window;
    window.shareList->deleteAllRows();
    window.selectedShareDict.reset();
    writeFile(host().smbConf, thousandShares(true));
    state.counters["peak_MB"] = peakMB;
    state.counters["empty_peak_MB"] = emptyPeakMB;
    state.counters["kB_per_share"] = (peakMB - emptyPeakMB) * 1024 / shares;
}
BENCHMARK(ReadAndFillLargeConfiguration)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The machine's load over the last minute, printed with each figure: ratios are compared within one
// run, and a busy machine stretches process starts more than work done in a process.
double loadAverage()
{
    double load[1] = {0};
    return ::getloadavg(load, 1) == 1 ? load[0] : -1;
}

double msOf(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e6;
}

// The commands a save of smb.conf must run, bare, in this host root, in the order the save has to
// keep: the host's testparm normalises the model's text (its output goes to a file, as a shell's
// redirection would put it); once it has ended, since a save checks the text it is to write before
// Samba is stopped, the two stop lines ("launchctl stop") and the status check's "ps", in turn; then
// "cp" of the normalised text. Each part is timed too.
struct BareSave {
    double stopMs = 0, psMs = 0, testparmMs = 0, cpMs = 0, wallMs = 0;
};

// The checked road (smbConf given): as the save checks what it writes, testparm -sv of the old smb.conf
// runs beside testparm -s of the model, and testparm -sv of the normalised text after them, all before
// the stop.
BareSave runBareSave(const QString& root, const QString& raw, const QString& normal, const QString& copied,
                     const QString& smbConf = {})
{
    BareSave bare;
    QElapsedTimer wall;
    wall.start();
    const QString testparm = root + "/opt/local/bin/testparm";
    bare.testparmMs = msOf([&] {
        std::thread old;
        if (!smbConf.isEmpty())
            old = std::thread([&] { platform::runProgram(testparm, {QStringLiteral("-sv"), smbConf}); });
        const platform::ShellResult r = platform::runProgram(testparm, {QStringLiteral("-s"), raw});
        writeFile(normal, r.output.toUtf8());
        if (old.joinable())
            old.join();
        if (!smbConf.isEmpty())
            platform::runProgram(testparm, {QStringLiteral("-sv"), normal});
    });
    bare.stopMs = msOf([&] {
        for (const char* label : {"org.samba.smbd", "org.samba.nmbd"})
            platform::runProgram(root + "/bin/launchctl", {QStringLiteral("stop"), QString::fromLatin1(label)});
    });
    bare.psMs = msOf([&] {
        platform::runProgram(root + "/bin/ps", {QStringLiteral("-e"), QStringLiteral("-o"), QStringLiteral("uid=,args=")});
    });
    bare.cpMs = msOf([&] { platform::runProgram(root + "/bin/cp", {normal, copied}); });
    bare.wallMs = wall.nsecsElapsed() / 1e6;
    return bare;
}

// saveSambaConfig in a host root laid out as a real one (the stand-ins' launchctl, ps and the Unix
// tools; Samba's jobs not loaded, as after a stop), against the bare commands the save must run
// (runBareSave) in the same iteration on the configuration it writes (the same model, built and written
// beside it before each save, untimed), on two roads: plain (bare_ms: testparm -s, the stop lines and
// ps, cp) and checked (checked_bare_ms: testparm -s of the model beside testparm -sv of the old
// smb.conf, then testparm -sv of the new text, the stop lines and ps, cp). ratio = road over the
// checked road, unchecked_ratio = road over the plain one. Also timed apart (not in the ratio), to show where the road's time
// goes: the model built, checked and made text, and the window's status check alone. firstOfRun: each
// save is the first of a run, Samba's defaults forgotten and the configuration read again before it
// (untimed), as when the program starts.
void timeSave(benchmark::State& state, bool firstOfRun)
{
    MainConfig& window = *host().window;
    HostRoot realHost;
    if (!realHost.laidOut()) {
        state.SkipWithError("the host root was not laid out");
        return;
    }
    const QByteArray previousRoot = qgetenv("VELMO_ROOT");
    const QString root = realHost.path();
    const QString smbConf = root + "/opt/local/etc/samba3/smb.conf";
    writeTestparm(root, smbConf);
    writeFile(smbConf, thousandShares(true));
    qputenv("VELMO_ROOT", root.toUtf8());
    // As at the start of a run: the list emptied, the configuration read, the lists filled.
    const auto readAsAtStart = [&] {
        window.shareList->deleteAllRows();
        window.selectedShareDict.reset();
        if (!window.loadConfigs(false))
            state.SkipWithError("the configuration did not load");
        window.populateShares();
        window.populateServerDetails();
    };
    readAsAtStart();
    window.sambaRunning = false;

    const QString raw = root + "/private/tmp/bench-raw.conf";
    const QString normal = root + "/private/tmp/bench-normal.conf";
    const QString copied = root + "/private/tmp/bench-copied.conf";
    double roadMs = 0, modelMs = 0, statusMs = 0;
    BareSave bare;
    BareSave checked;
    for (auto _ : state) {
        state.PauseTiming();
        if (firstOfRun) {
            sambaconfig::forgetSambaDefaults();
            readAsAtStart();
        }
        sambaconfig::SaveSources sources;
        sources.serverRows = sambaconfig::parameterRowsOf(*window.advServerConfigList);
        for (int row = 0; row < window.shareList->rowCount(); ++row)
            sources.shares.append(window.shareList->rowTag(row).value<platform::DictionaryRef>());
        sources.loadedEffective = window.thisConf->INI_Data.get();
        sources.loadedFull = window.thisFullConf->INI_Data.get();
        sources.catalogue = window.confParameters->INI_Data.get();
        QFile::remove(raw);
        modelMs += msOf([&] {
            stores::classINI_FILE model(raw, false);
            sambaconfig::fillSaveModel(model, sources);
            benchmark::DoNotOptimize(sambaconfig::firstValueTypeProblem(*model.INI_Data, sources.catalogue));
            writeFile(raw, model.savedText());
        });
        const BareSave one = runBareSave(root, raw, normal, copied);
        bare.stopMs += one.stopMs;
        bare.psMs += one.psMs;
        bare.testparmMs += one.testparmMs;
        bare.cpMs += one.cpMs;
        bare.wallMs += one.wallMs;
        const BareSave checkedOne = runBareSave(root, raw, normal, copied, smbConf);
        checked.testparmMs += checkedOne.testparmMs;
        checked.wallMs += checkedOne.wallMs;
        statusMs += msOf([&] { window.CheckSambaStatus(); });
        window.setDocumentModified(true);
        state.ResumeTiming();
        roadMs += msOf([&] { window.saveSambaConfig(); });
        if (window.isDocumentModified())
            state.SkipWithError("the save did not reach smb.conf");
    }
    const double n = double(state.iterations());
    state.counters["road_ms"] = roadMs / n;
    state.counters["bare_ms"] = bare.wallMs / n;
    state.counters["checked_bare_ms"] = checked.wallMs / n;
    state.counters["ratio"] = roadMs / checked.wallMs;
    state.counters["unchecked_ratio"] = roadMs / bare.wallMs;
    state.counters["checked_bare_testparm_ms"] = checked.testparmMs / n;
    state.counters["bare_stop_ms"] = bare.stopMs / n;
    state.counters["bare_ps_ms"] = bare.psMs / n;
    state.counters["bare_testparm_ms"] = bare.testparmMs / n;
    state.counters["bare_cp_ms"] = bare.cpMs / n;
    state.counters["model_ms"] = modelMs / n;
    state.counters["status_check_ms"] = statusMs / n;
    state.counters["load"] = loadAverage();

    // The other benchmarks go on in their own host root.
    qputenv("VELMO_ROOT", previousRoot);
    window.shareList->deleteAllRows();
    window.selectedShareDict.reset();
}

// A save after the run's first: Samba's defaults are known.
void SaveThousandShares(benchmark::State& state)
{
    timeSave(state, false);
}
BENCHMARK(SaveThousandShares)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The first save of a run: nothing had asked for Samba's defaults before the configuration's reading,
// which asks for them beside its own testparm runs.
void FirstSaveThousandShares(benchmark::State& state)
{
    timeSave(state, true);
}
BENCHMARK(FirstSaveThousandShares)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The window's whole start-up, from its creation to the lists filled (the instance accessor makes and
// opens a new window), against the three bare testparm runs one reading of the configuration makes.
void StartUpThousandShares(benchmark::State& state)
{
    double roadMs = 0;
    double bareMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        delete static_cast<platform::Window*>(host().window); // no close road: the next one starts afresh
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        host().window = MainConfig::instance();
        roadMs += clock.nsecsElapsed() / 1e6;
        if (host().window->shareList->rowCount() != 1000 || host().window->advServerConfigList->rowCount() == 0)
            state.SkipWithError("the start-up did not fill the lists");
        state.PauseTiming();
        bareMs += bareReadingMs();
        state.ResumeTiming();
    }
    report(state, roadMs, bareMs);
}
BENCHMARK(StartUpThousandShares)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

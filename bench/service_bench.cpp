// The service control against the bare commands it stands on, each pair timed in the same iteration
// so that the ratio holds under any load: startSamba from the call to smbd answering on its port, against
// the four launchctl lines run directly and the same wait for the port; stopSamba against two bare
// "launchctl stop" and one process count; CheckSambaStatus against one bare "ps -e"; and the processor
// time of a whole 600-tick start check that never sees smbd, against its wall time. One host root with
// Samba installed from the stand-ins' image; the window runs the real tool (VELMO_AUTH=grant as root).
#include "service/samba_service_host.h" // tests/service

#include "app/startup.h"
#include "app/velmo.h"
#include "mainwindow/main_config.h"
#include "platform/cooperative_thread.h"
#include "platform/message_dialog.h"
#include "platform/preferences_domain.h"
#include "platform/shell.h"
#include "platform/special_folder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <functional>
#include <utility>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char* const kLabels[] = {"org.samba.smbd", "org.samba.nmbd"};

// The Samba host and the main window opened on it, made once for all the service benchmarks.
struct ServiceBench {
    ServiceBench()
    {
        qputenv("XDG_CONFIG_HOME", preferences.path().toUtf8());
        platform::setAppValue(QStringLiteral("donated"), true);
        platform::appSynchronize();
        qputenv("VELMO_AUTH", "grant");
        host.placeJobFiles();
        platform::setExecutableFileForTesting(QStringLiteral(VELMO_BUNDLE_DIR "/Contents/MacOS/Velmo"));
        platform::setMessageDialogResponder(
            [](const platform::ShownMessageDialog&) { return platform::MessageDialog::Button::Alternate; });
        Velmo* app = startVelmo();
        app->raiseOpen();
        window = MainConfig::instance();
    }

    // smbd answers on the host root's Samba port.
    bool waitForPort() const
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(host.root().smbPort()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int attempt = 0; attempt < 4000; ++attempt) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            const bool answered = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
            ::close(fd);
            if (answered)
                return true;
            platform::sleepCurrentThread(5);
        }
        return false;
    }

    void bareLaunchctl(const QStringList& arguments) const { host.root().run("/bin/launchctl", arguments); }
    void bareStart() const
    {
        for (const char* label : kLabels)
            bareLaunchctl({"load", "-w", QStringLiteral("/Library/LaunchDaemons/") + label + ".plist"});
        for (const char* label : kLabels)
            bareLaunchctl({"start", label});
    }
    void bareStop() const
    {
        for (const char* label : kLabels)
            bareLaunchctl({"stop", label});
    }

    QTemporaryDir preferences;
    SambaServiceHost host;
    MainConfig* window = nullptr;
};

ServiceBench& bench()
{
    static ServiceBench instance;
    return instance;
}

double milliseconds(const QElapsedTimer& clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Times the window's operation and the bare commands in every iteration, each after `prepare`, and
// reports both means and their ratio.
void comparePair(benchmark::State& state, const char* name, const std::function<void()>& prepare,
                 const std::function<void()>& windowRun, const std::function<void()>& bareRun)
{
    double window = 0, bare = 0;
    for (auto _ : state) {
        for (const auto& [run, total] : {std::pair{&windowRun, &window}, std::pair{&bareRun, &bare}}) {
            prepare();
            QElapsedTimer clock;
            clock.start();
            (*run)();
            *total += milliseconds(clock);
        }
    }
    state.counters[std::string(name) + "_ms"] = window / state.iterations();
    state.counters["bare_ms"] = bare / state.iterations();
    state.counters["ratio"] = window / bare;
    bench().host.stopJobs();
}

void ServiceStartAgainstBareLines(benchmark::State& state)
{
    ServiceBench& b = bench();
    comparePair(
        state, "startSamba", [&] { b.host.stopJobs(); },
        [&] {
            b.window->startSamba();
            b.waitForPort();
        },
        [&] {
            b.bareStart();
            b.waitForPort();
        });
}

void ServiceStopAgainstBareLines(benchmark::State& state)
{
    ServiceBench& b = bench();
    comparePair(
        state, "stopSamba",
        [&] {
            b.bareStart();
            b.waitForPort();
        },
        [&] { b.window->stopSamba(); },
        [&] {
            b.bareStop();
            platform::runProgram(QStringLiteral("/bin/ps"), {QStringLiteral("-e")});
        });
}

void StatusCheckAgainstBarePs(benchmark::State& state)
{
    ServiceBench& b = bench();
    comparePair(
        state, "CheckSambaStatus", [] {}, [&] { b.window->CheckSambaStatus(); },
        [] { platform::runProgram(QStringLiteral("/bin/ps"), {QStringLiteral("-e")}); });
}

double processorSeconds(int who)
{
    rusage usage {};
    ::getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// smbd ends at once, so the check runs its whole 600 ticks; the question is answered "Review".
void StartCheckProcessorTime(benchmark::State& state)
{
    ServiceBench& b = bench();
    const QString smbd = b.host.root().at("/opt/local/sbin/smbd");
    QFile::rename(smbd, smbd + ".kept");
    QFile::link(QStringLiteral("/bin/false"), smbd);
    double wall = 0, own = 0, children = 0;
    for (auto _ : state) {
        const double self0 = processorSeconds(RUSAGE_SELF);
        const double children0 = processorSeconds(RUSAGE_CHILDREN);
        QElapsedTimer clock;
        clock.start();
        b.window->startSamba();
        wall += clock.nsecsElapsed() / 1e9;
        own += processorSeconds(RUSAGE_SELF) - self0;
        children += processorSeconds(RUSAGE_CHILDREN) - children0;
    }
    QFile::remove(smbd);
    QFile::rename(smbd + ".kept", smbd);
    state.counters["own_cpu_percent"] = 100 * own / wall;
    state.counters["children_cpu_percent"] = 100 * children / wall;
    b.host.stopJobs();
}

} // namespace

BENCHMARK(ServiceStartAgainstBareLines)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ServiceStopAgainstBareLines)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(StatusCheckAgainstBarePs)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(StartCheckProcessorTime)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

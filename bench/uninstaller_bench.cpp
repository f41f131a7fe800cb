// The uninstaller's removal of a large package against one bare rm of the same files. A package of
// 10,000 files in 100 folders, installed under the receipt org.macports.samba3 by the stand-in
// installer through Velmo_wrapper, is removed through the sheet (Uninstall/Remove up to its closing
// message, with the real tool under VELMO_AUTH=grant); in the same run the same package, installed
// again, is removed by one bare `/bin/rm -d` given every entry of its receipt, files and folders, in
// the order the tool takes them (deepest first), so that both remove the same things. The counter
// `ratio` is the sheet's time over the bare rm's. Goal: at most 1.5. The host root also holds a Samba the main window can read (the
// testparm wrapper of the Samba layout over a small smb.conf), without which its start-up would end
// the program; whatever a pass throws ends the benchmark with an error, and the host root's jobs and
// files go with it.
#include "host_files.h"

#include <benchmark/benchmark.h>

#include "app/startup.h"
#include "app/velmo.h"
#include "mainwindow/main_config.h"
#include "platform/message_dialog.h"
#include "platform/preferences_domain.h"
#include "platform/special_folder.h"
#include "platform/window.h"
#include "service/forced_quit.h"
#include "uninstaller/uninstallw.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QString kBuild = QStringLiteral(VELMO_BUILD_DIR);
const QString kTool = kBuild + QStringLiteral("/Velmo.app/Contents/Resources/Velmo_wrapper/Velmo_wrapper");

struct Quit {};

QByteArray outputOf(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    return process.readAllStandardOutput();
}

void runToEnd(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    process.waitForFinished(-1);
}

// A host root with the large package ready to install, and the list of its files.
struct LargePackageHost {
    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("root"));
    QString package = root + QStringLiteral("/Volumes/Bench/large.pkg");
    QStringList files;

    LargePackageHost()
    {
        runToEnd(QStringLiteral("bash"), {kBuild + QStringLiteral("/standins/make-host-root.sh"), root});
        QDir().mkpath(package + QStringLiteral("/Contents/Payload"));
        QFile info(package + QStringLiteral("/Contents/Info.plist"));
        info.open(QIODevice::WriteOnly);
        info.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                   "<key>Identifier</key><string>org.macports.samba3</string><key>Version</key><string>1</string>"
                   "<key>Title</key><string>large</string></dict></plist>\n");
        info.close();
        for (int folder = 0; folder < 100; ++folder) {
            const QString relative = QStringLiteral("opt/local/bench/folder%1").arg(folder);
            QDir().mkpath(package + QStringLiteral("/Contents/Payload/") + relative);
            for (int file = 0; file < 100; ++file) {
                const QString name = relative + QStringLiteral("/file%1").arg(file);
                QFile(package + QStringLiteral("/Contents/Payload/") + name).open(QIODevice::WriteOnly);
                files << root + u'/' + name;
            }
        }
        // A Samba the main window can read; the package's receipt names none of these files.
        writeTestparm(root, root + QStringLiteral("/opt/local/etc/samba3/smb.conf"));
        writeFile(root + QStringLiteral("/opt/local/etc/samba3/smb.conf"), "[global]\n\tworkgroup = BENCH\n");
        writeFile(root + QStringLiteral("/Library/LaunchDaemons/org.samba.smbd.plist"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>Label</key>"
                  "<string>org.samba.smbd</string></dict></plist>\n");
        qputenv("VELMO_ROOT", root.toUtf8());
        qputenv("VELMO_AUTH", "grant");
        qputenv("VELMO_SERVICE_URL", "http://127.0.0.1:9");
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    }

    ~LargePackageHost()
    {
        runToEnd(QStringLiteral("bash"), {kBuild + QStringLiteral("/standins/stop-host-root.sh"), root});
        for (const char* name : {"VELMO_ROOT", "VELMO_AUTH", "VELMO_SERVICE_URL", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            qunsetenv(name);
    }

    void install() const { runToEnd(kTool, {QStringLiteral("install"), package}); }

    // The receipt's entries as paths in the root, in the order the tool removes them.
    QStringList receiptEntriesDeepestFirst() const
    {
        QStringList entries;
        const QString listing = QString::fromUtf8(
            outputOf(root + QStringLiteral("/usr/sbin/pkgutil"), {QStringLiteral("--files"), QStringLiteral("org.macports.samba3")}));
        for (const QString& entry : listing.split(u'\n', Qt::SkipEmptyParts))
            entries.prepend(root + u'/' + entry);
        return entries;
    }
};

// The application and its windows, deleted however the pass ends.
struct OpenApplication {
    Velmo* app = nullptr;
    ~OpenApplication()
    {
        platform::setMessageDialogResponder({});
        if (!app)
            return;
        for (platform::Window* w : app->windows())
            delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete app;
    }
};

// Uninstall/Remove with only "samba" ticked, up to the closing message; milliseconds, or -1 when the
// program quit before the sheet could be used or the closing message never came.
double removeThroughTheSheet()
{
    OpenApplication open;
    QElapsedTimer timer;
    double elapsed = -1;
    try {
        open.app = startVelmo();
        open.app->raiseOpen();
        MainConfig::instance();
        uninstallw* sheet = uninstallw::instance();
        sheet->installedc->click();
        sheet->launchctlc->click();
        sheet->sambac->click();

        platform::setMessageDialogResponder([&](const platform::ShownMessageDialog&) {
            elapsed = double(timer.nsecsElapsed()) / 1e6;
            return platform::MessageDialog::Button::Action;
        });
        timer.start();
        sheet->PushButton1_Action();
    } catch (const Quit&) {
        // The closing message quits the program when asked to; the time was taken before that.
    }
    return elapsed;
}

void UninstallLargePackage(benchmark::State& state)
{
    LargePackageHost host;
    platform::setExecutableFileForTesting(kBuild + QStringLiteral("/Velmo.app/Contents/MacOS/Velmo"));
    platform::setAppValue(QStringLiteral("donated"), true); // no donation sheet in the way
    platform::appSynchronize();
    service::setExitHookForTesting([](int) { throw Quit {}; });
    host.install();
    const QStringList rmArguments = QStringList {QStringLiteral("-d"), QStringLiteral("--")} + host.receiptEntriesDeepestFirst();
    runToEnd(QStringLiteral("/bin/rm"), rmArguments);
    double sheetTotal = 0;
    double rmTotal = 0;
    try {
        for (auto _ : state) {
            state.PauseTiming();
            host.install();
            const double sheet = removeThroughTheSheet();
            if (sheet < 0 || QFile::exists(host.files.first())) {
                state.SkipWithError("the sheet did not remove the package");
                break;
            }
            host.install();
            QElapsedTimer timer;
            timer.start();
            runToEnd(QStringLiteral("/bin/rm"), rmArguments);
            const double rm = double(timer.nsecsElapsed()) / 1e6;
            state.SetIterationTime(sheet / 1000);
            sheetTotal += sheet;
            rmTotal += rm;
            state.ResumeTiming();
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    } catch (const Quit&) {
        state.SkipWithError("the program quit");
    }
    service::setExitHookForTesting({});
    platform::setExecutableFileForTesting(QString());
    if (rmTotal > 0) {
        state.counters["rm_ms"] = rmTotal / double(state.iterations());
        state.counters["ratio"] = sheetTotal / rmTotal;
    }
}
BENCHMARK(UninstallLargePackage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// The installer image on its way to the cache, against the plain tools, in the same run:
// - ImageThroughTheSheet: a 64 MiB image (the stock installer padded) through the installer sheet, from
//   the click that opens page 3 to the checked image in the cache (address and digest requests, the
//   download from socket readiness with its digest, the rename), against CurlThenMd5sum: `curl -so`
//   of the same address, then `md5sum` of the file. Goal: under 1.3 times.
// - GetMD5Hash256MiB against Md5sum256MiB on one 256 MiB file. Goal: under 1.2 times; the counter
//   peak_growth_MB (growth of the process's peak resident size) shows the file is never held whole.
// The web service stand-in runs on loopback for the whole program.
#include <benchmark/benchmark.h>

#include "installer/download_and_install.h"
#include "installer/download_checks.h"
#include "installer/image_download.h"
#include "platform/shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <memory>

namespace {

const QString kStandins = QStringLiteral(VELMO_BUILD_DIR "/standins");
constexpr qint64 kImagePadding = 64LL * 1024 * 1024 - 200 * 1024;

// The padded image and a web service that serves it; made once.
struct ImageService {
    QTemporaryDir dir;
    QProcess service;
    QString url;     // the image's address
    QString base;    // VELMO_SERVICE_URL

    ImageService()
    {
        const QString image = dir.filePath(QStringLiteral("samba3-3.6.25.dmg"));
        QProcess::execute(QStringLiteral("bash"), {kStandins + QStringLiteral("/make-samba-image.sh"), image,
                                                   QStringLiteral("3.6.25"), QStringLiteral("Samba3"),
                                                   QString::number(kImagePadding)});
        QDir(dir.path()).mkpath(QStringLiteral("root"));
        service.start(kStandins + QStringLiteral("/velmo-webservice"),
                      {QStringLiteral("--root"), dir.filePath(QStringLiteral("root")), QStringLiteral("--image"), image});
        service.waitForStarted();
        QString output;
        for (int i = 0; i < 200 && !output.contains(QStringLiteral("VELMO_NMB_PORT=")); ++i) {
            service.waitForReadyRead(100);
            output += QString::fromUtf8(service.readAllStandardOutput());
        }
        for (const QString& line : output.split(u'\n')) {
            if (line.startsWith(QStringLiteral("VELMO_SERVICE_URL=")))
                base = line.mid(18).trimmed();
        }
        url = base + QStringLiteral("/Velmo/samba3-3.6.25.dmg");
    }
    ~ImageService()
    {
        service.terminate();
        service.waitForFinished(5000);
    }
};

ImageService& imageService()
{
    static ImageService served;
    return served;
}

void ImageThroughTheSheet(benchmark::State& state)
{
    ImageService& served = imageService();
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    qputenv("VELMO_SERVICE_URL", served.base.toUtf8());
    const QString cached = data.filePath(QStringLiteral("Velmo/samba3-3.6.25.dmg"));
    for (auto _ : state) {
        QFile::remove(cached);
        DownloadAndInstall* sheet = DownloadAndInstall::instance();
        sheet->OK0b->click();
        using Clock = std::chrono::steady_clock;
        Clock::time_point done{};
        bool verified = false;
        QObject::connect(sheet->htskt, &installer::ImageDownload::finished, sheet,
                         [&](installer::ImageDownload::Outcome outcome) {
                             done = Clock::now();
                             verified = outcome == installer::ImageDownload::Outcome::Verified;
                         });
        const Clock::time_point begin = Clock::now();
        sheet->OK1b->click();
        while (done == Clock::time_point{} && !sheet->isClosed() && sheet->threadState != QLatin1String("downloaded"))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (done == Clock::time_point{})
            done = Clock::now(); // taken from the cache: no download
        state.SetIterationTime(std::chrono::duration<double>(done - begin).count());
        if (!verified)
            state.SkipWithError("the image was not downloaded and checked");
        sheet->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(cached).size());
    qunsetenv("XDG_DATA_HOME");
}
BENCHMARK(ImageThroughTheSheet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void CurlThenMd5sum(benchmark::State& state)
{
    ImageService& served = imageService();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("image.dmg"));
    for (auto _ : state) {
        platform::runProgram(QStringLiteral("curl"), {QStringLiteral("-so"), file, served.url});
        const platform::ShellResult sum = platform::runProgram(QStringLiteral("md5sum"), {file});
        benchmark::DoNotOptimize(sum.output);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(file).size());
}
BENCHMARK(CurlThenMd5sum)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// One 256 MiB file of varied bytes, made once.
QString bigFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("big.bin"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (int i = 0; i < block.size(); ++i)
            block[i] = char((i * 2654435761u) >> 24);
        for (int i = 0; i < 256; ++i) {
            block[0] = char(i);
            out.write(block);
        }
        return file;
    }();
    return path;
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void GetMD5Hash256MiB(benchmark::State& state)
{
    const QString file = bigFile();
    const long before = peakKilobytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(installer::GetMD5Hash(file));
    state.counters["peak_growth_MB"] = double(peakKilobytes() - before) / 1024.0;
    state.SetBytesProcessed(state.iterations() * (256LL << 20));
}
BENCHMARK(GetMD5Hash256MiB)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void Md5sum256MiB(benchmark::State& state)
{
    const QString file = bigFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::runProgram(QStringLiteral("md5sum"), {file}).output);
    state.SetBytesProcessed(state.iterations() * (256LL << 20));
}
BENCHMARK(Md5sum256MiB)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

/*
 * Builds a throwaway host root with a shell script, runs programs inside it and reads what they
 * print. Each command goes through runProcess, which blocks until the program ends or its time is
 * up; the web service alone stays running in service_ between calls. startWebService has to
 * succeed before serviceUrl_ and smbPort_ hold anything, and fetch builds its addresses from
 * serviceUrl_. The destructor ends the service first and then lets a second script stop whatever
 * still runs in the root.
 */
#include "host_root_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <chrono>
#include <thread>

namespace {

// exitCode keeps its default of -1 when the program does not start, runs out of time or crashes,
// so a caller that compares with 0 sees each of these as a failure.
CommandResult runProcess(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment, int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    CommandResult result;
    if (!process.waitForStarted(10000))
        return result;
    // A program that reads standard input gets end of file at once instead of waiting until the
    // timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.err = "timed out";
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

}  // namespace

QString HostRoot::standinsDir()
{
    return QStringLiteral(VELMO_BUILD_DIR) + "/standins";
}

HostRoot::HostRoot(const QStringList& layoutOptions)
{
    // root_ stays empty here, which also keeps the destructor from running the stop script.
    if (!dir_.isValid())
        return;
    root_ = dir_.path() + "/root";
    QStringList arguments = {standinsDir() + "/make-host-root.sh"};
    arguments += layoutOptions;
    arguments << root_;
    const CommandResult layout =
        runProcess("bash", arguments, QProcessEnvironment::systemEnvironment(), 60000);
    laidOut_ = layout.exitCode == 0;
}

HostRoot::~HostRoot()
{
    if (service_) {
        service_->terminate();
        if (!service_->waitForFinished(5000)) {
            service_->kill();
            service_->waitForFinished();
        }
    }
    if (!root_.isEmpty())
        runProcess("bash", {standinsDir() + "/stop-host-root.sh", root_},
                   QProcessEnvironment::systemEnvironment(), 60000);
}

CommandResult HostRoot::run(const QString& program, const QStringList& arguments, int timeoutMs) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VELMO_ROOT", root_);
    // A name such as "tar" has no file under the root and is passed on unchanged, to be found
    // through PATH.
    const QString real = QFile::exists(at(program)) ? at(program) : program;
    return runProcess(real, arguments, environment, timeoutMs);
}

CommandResult HostRoot::runUnset(const QString& macProgram, const QStringList& arguments) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("VELMO_ROOT");
    return runProcess(at(macProgram), arguments, environment, 30000);
}

bool HostRoot::startWebService(const QStringList& switches)
{
    service_ = std::make_unique<QProcess>();
    QStringList arguments = {"--root", root_, "--image", standinsDir() + "/samba3-3.6.25.dmg",
                             "--pid-file", at("/private/var/run/velmo-webservice.pid")};
    arguments += switches;
    service_->start(standinsDir() + "/velmo-webservice", arguments);
    if (!service_->waitForStarted(10000))
        return false;
    QString output;
    // Waits at most 100 times 100 ms, about 10 seconds. Output can arrive in pieces, so it is
    // gathered first and split into lines only afterwards.
    for (int i = 0; i < 100 && !output.contains("VELMO_NMB_PORT="); ++i) {
        service_->waitForReadyRead(100);
        output += QString::fromUtf8(service_->readAllStandardOutput());
    }
    for (const QString& line : output.split('\n')) {
        if (line.startsWith("VELMO_SERVICE_URL="))
            serviceUrl_ = line.mid(18).trimmed();
        else if (line.startsWith("VELMO_SMB_PORT="))
            smbPort_ = line.mid(15).trimmed().toInt();
    }
    return !serviceUrl_.isEmpty() && smbPort_ > 0;
}

QString HostRoot::fetch(const QString& pathAndQuery, int* httpCode, const QString& userAgent) const
{
    // curl appends a newline and the status to the body, so the last newline is the cut:
    // "a\nb\n200" gives the body "a\nb" and the code 200.
    QStringList arguments = {"-s", "-w", "\n%{http_code}"};
    if (!userAgent.isEmpty())
        arguments << "-A" << userAgent;
    arguments << serviceUrl_ + pathAndQuery;
    const CommandResult result = runProcess("curl", arguments, QProcessEnvironment::systemEnvironment(), 30000);
    const qsizetype cut = result.out.lastIndexOf('\n');
    if (httpCode)
        *httpCode = cut < 0 ? 0 : result.out.mid(cut + 1).toInt();
    return cut < 0 ? QString() : result.out.left(cut);
}

bool HostRoot::download(const QString& url, const QString& file) const
{
    // With -f curl exits with an error on an HTTP status of 400 or above, so an error answer
    // counts as a failed download.
    return runProcess("curl", {"-sfo", file, url}, QProcessEnvironment::systemEnvironment(), 30000).exitCode == 0;
}

QStringList liveProcessesMatching(const QString& needle)
{
    QStringList found;
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        entry.toInt(&isPid);
        if (!isPid)
            continue;
        QFile status("/proc/" + entry + "/status");
        // A zombie has ended but keeps its /proc entry until its parent collects it, so it must
        // not count as live. A process that vanishes during the scan fails to open and is skipped
        // too.
        if (!status.open(QIODevice::ReadOnly) || status.readAll().contains("State:\tZ"))
            continue;
        QFile cmdline("/proc/" + entry + "/cmdline");
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        // The kernel separates arguments with NUL bytes; as spaces they let a needle like "sleep
        // 612345" span two arguments.
        const QString line = QString::fromUtf8(cmdline.readAll()).replace(QChar('\0'), ' ').trimmed();
        if (line.contains(needle))
            found << line;
    }
    return found;
}

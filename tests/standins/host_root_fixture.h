// A fresh host root in a temporary folder, laid out by the project's script, with helpers to run
// the stand-ins in it and the maker's web service for it. Everything it started ends with it.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

struct CommandResult {
    int exitCode = -1;
    QString out;
    QString err;
};

class HostRoot {
public:
    explicit HostRoot(const QStringList& layoutOptions = {});
    ~HostRoot();
    HostRoot(const HostRoot&) = delete;
    HostRoot& operator=(const HostRoot&) = delete;

    bool laidOut() const { return laidOut_; }
    QString path() const { return root_; }
    // A Mac path as it lies in this host root.
    QString at(const QString& macPath) const { return root_ + macPath; }

    // Runs a program (a Mac path under the root, or a real path) with VELMO_ROOT set.
    CommandResult run(const QString& program, const QStringList& arguments, int timeoutMs = 30000) const;
    // Runs a program of the root without VELMO_ROOT, so it has to find its root by itself.
    CommandResult runUnset(const QString& macProgram, const QStringList& arguments) const;

    // Starts the maker's web service for this root; false when it did not come up.
    bool startWebService(const QStringList& switches = {});
    QString serviceUrl() const { return serviceUrl_; }
    int smbPort() const { return smbPort_; }
    // GET through the real curl; the body, or empty on failure. httpCode receives the status.
    QString fetch(const QString& pathAndQuery, int* httpCode = nullptr, const QString& userAgent = {}) const;
    bool download(const QString& url, const QString& file) const;

    static QString standinsDir();

private:
    QTemporaryDir dir_;
    QString root_;
    bool laidOut_ = false;
    std::unique_ptr<QProcess> service_;
    QString serviceUrl_;
    int smbPort_ = 0;
};

// Command lines of the live processes whose command line contains `needle`.
QStringList liveProcessesMatching(const QString& needle);

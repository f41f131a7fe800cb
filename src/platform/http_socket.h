// The HTTP client socket: a synchronous GET that returns the body, and an asynchronous GET into a
// file driven from the event loop. Only http and https addresses are fetched; redirects are followed
// (at most 5, to http or https only).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class QTimer;

namespace platform {

// Readies the HTTP library on a thread of its own, so that the first request finds it ready; the
// program's start calls it once its window exists (platform/curl_library.h says why).
void prepareHttpInBackground();

// Whether the host of `url`, read as libcurl reads it (0x7f000001, 2130706433 and 127.1 all name
// 127.0.0.1), is a loopback address: 127.0.0.0/8 or ::1. Every transfer reaches such an address
// directly, never through a proxy the environment names (http_proxy, ALL_PROXY, ...), redirects
// included: a proxy, another machine, would answer for this one. Other addresses take the proxy;
// https through it is a tunnel in which the server's certificate is checked as without one.
bool connectsToLoopback(const QString& url);

// The failures of a transfer that callers tell apart (libcurl's codes).
inline constexpr int kHttpWriteFailed = 23;
inline constexpr int kHttpTimedOut = 28;
inline constexpr int kHttpTooLarge = 63;

struct HttpResponse {
    int status = 0;      // the HTTP status of the final response; 0 when none arrived
    QByteArray body;     // the body as received, also for an error status; empty after a failure
    int errorCode = 0;   // 0, or the transfer failure (a libcurl code; 28 for the time-out, 63 for a body over the limit)
    QString errorText;   // why the transfer failed
    QString finalUrl;    // the address the final response came from, redirects followed

    QString text() const { return QString::fromUtf8(body); }
    // A complete response with a 2xx status.
    bool succeeded() const { return errorCode == 0 && status >= 200 && status < 300; }
};

class HttpSocket : public QObject {
    Q_OBJECT
public:
    explicit HttpSocket(QObject* parent = nullptr);
    // A download still under way is abandoned; its file keeps what had arrived.
    ~HttpSocket() override;

    // For later downloads: each block is handed to `handler` as it is written, inside the transfer
    // (the handler must not touch the socket), instead of being kept for receiveProgress, whose data
    // is then empty. A large download then costs no copy in memory.
    void setBlockHandler(std::function<void(QByteArrayView)> handler);

    // Sent with every later request of this socket (replacing an earlier value of the same name).
    void setRequestHeader(const QString& name, const QString& value);

    // The largest body get() takes. The program's documents (web pages, a default smb.conf, a
    // version document, one-line answers) are a few kilobytes; a body is held in memory whole, twice
    // over as text, so a hostile or broken server must not make it grow without end.
    static constexpr qint64 kDefaultBodyLimit = 4 * 1024 * 1024;
    void setBodyLimit(qint64 bytes) { bodyLimit_ = bytes; }

    // GETs `url` and returns when the response is complete or the transfer failed. The whole
    // request, connection and redirects included, ends within `timeoutSeconds` however the server
    // paces its data (0: no time limit), so a server that drips a byte now and then cannot hold the
    // caller. A body over the body limit (announced or as it arrives) ends it too. It blocks the
    // calling code: no events are processed while it waits.
    HttpResponse get(const QString& url, int timeoutSeconds);

    // The download into a file fails when no data arrived for this long (counted from the start and
    // again from every piece received, headers included), however long the whole download takes.
    static constexpr int kDefaultStallLimitMs = 60 * 1000;
    void setStallLimit(int milliseconds) { stallLimitMs_ = milliseconds; }
    // The download into a file fails once its body passes the length the server announced, or this
    // bound (when none was announced, or a larger one was).
    static constexpr qint64 kDefaultDownloadLimit = qint64(1) << 30;
    void setDownloadLimit(qint64 bytes) { downloadLimit_ = bytes; }

    // Starts an asynchronous GET of `url` into `filePath`: the file is created (emptied when it
    // exists) and opened before this returns, and each block is written into that open file as it
    // arrives, so the file may be renamed within its volume while the download runs. Events:
    // receiveProgress for what arrived in each step, then downloadComplete, or error (also after
    // the stall limit, and once the body passes its announced length or the download limit). False when a download is
    // already under way (which goes on unchanged), or when the file cannot be created or the
    // transfer cannot start (error() is then emitted from the event loop).
    bool getToFile(const QString& url, const QString& filePath);

    bool isDownloading() const { return transfer_ != nullptr; }

signals:
    // `bytesReceived` so far, `totalBytes` as announced by Content-Length (0 when not announced),
    // and the data received since the last report (empty with a block handler).
    void receiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray& newData);
    // The download failed: a libcurl code (23 when the file could not be written, 28 after the stall
    // limit, 63 when the body passed its bound) and why.
    void error(int code, const QString& message);
    // The download ended and its file is complete and closed. The status is not judged here: an
    // error page is a complete download too.
    void downloadComplete(const QString& url, int httpStatus, const QString& filePath);

private:
    struct Transfer;
    // libcurl's requests: watch a socket (or stop watching it), and call back after a time-out.
    static int onSocket(void* easy, int socket, int what, void* self, void* socketData);
    static int onTimer(void* multi, long timeoutMs, void* self);
    void watchSocket(int socket, int what);
    // Lets libcurl act on a ready socket (or on its time-out), then reports what happened.
    void drive(int socket, int events);
    void finish(int code, const QString& message);
    void failLater(int code, const QString& message);
    void onStall();

    QList<QPair<QByteArray, QByteArray>> headers_;
    std::function<void(QByteArrayView)> blockHandler_;
    std::unique_ptr<Transfer> transfer_;
    QTimer* timeout_ = nullptr;
    QTimer* stall_ = nullptr;
    qint64 bodyLimit_ = kDefaultBodyLimit;
    int stallLimitMs_ = kDefaultStallLimitMs;
    qint64 downloadLimit_ = kDefaultDownloadLimit;
    bool driving_ = false;
};

} // namespace platform

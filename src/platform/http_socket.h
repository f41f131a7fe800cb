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

struct HttpResponse {
    int status = 0;      // the HTTP status of the final response; 0 when none arrived
    QByteArray body;     // the body as received, also for an error status; empty after a failure
    int errorCode = 0;   // 0, or the transfer failure (a libcurl code; 28 for the time-out)
    QString errorText;   // why the transfer failed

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

    // GETs `url` and returns when the response is complete or the transfer failed. It gives up when
    // `timeoutSeconds` pass without any data arriving (counted from the start of the request and
    // again from every piece received), so a slow but living transfer is never cut off; 0 means no
    // time-out. It blocks the calling code: no events are processed while it waits.
    HttpResponse get(const QString& url, int timeoutSeconds);

    // Starts an asynchronous GET of `url` into `filePath`: the file is created (emptied when it
    // exists) and opened before this returns, and each block is written into that open file as it
    // arrives, so the file may be renamed within its volume while the download runs. Events:
    // receiveProgress for what arrived in each step, then downloadComplete, or error. False when a download is
    // already under way (which goes on unchanged), or when the file cannot be created or the
    // transfer cannot start (error() is then emitted from the event loop).
    bool getToFile(const QString& url, const QString& filePath);

    bool isDownloading() const { return transfer_ != nullptr; }

signals:
    // `bytesReceived` so far, `totalBytes` as announced by Content-Length (0 when not announced),
    // and the data received since the last report (empty with a block handler).
    void receiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray& newData);
    // The download failed: a libcurl code (23 when the file could not be written) and why.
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

    QList<QPair<QByteArray, QByteArray>> headers_;
    std::function<void(QByteArrayView)> blockHandler_;
    std::unique_ptr<Transfer> transfer_;
    QTimer* timeout_ = nullptr;
    bool driving_ = false;
};

} // namespace platform

#pragma once
// The installer image in the installer cache: reused when its digest matches the announced one,
// otherwise downloaded into a private partial file beside it, which becomes the cached image only
// once the download is complete, answered with a 2xx status and matches the digest. A failed or
// abandoned download leaves nothing behind, so the cache holds only verified images.

#include <QCryptographicHash>
#include <QObject>
#include <QString>

namespace platform {
class HttpSocket;
}

namespace installer {

class ImageDownload : public QObject {
    Q_OBJECT
public:
    // Stalled: no data arrived for the stall limit. Oversized: the server sent more than the image's
    // announced length, or more than the download limit.
    enum class Outcome { Verified, Failed, DigestMismatch, Stalled, Oversized };

    explicit ImageDownload(QObject* parent = nullptr);
    // A download under way is abandoned and its partial file deleted.
    ~ImageDownload() override;

    // The image `name` in `cacheFolder`, checked against `digest` (32 hexadecimal digits). True when
    // it exists and matches: image() then names it. A cached image that does not match is deleted.
    bool reuseCached(const QString& cacheFolder, const QString& name, const QString& digest);

    // Starts downloading `address` for the image reuseCached() named. False when the partial file
    // cannot be made or the transfer cannot start (finished(Failed) then follows from the event loop).
    bool start(const QString& address);

    // Abandons the download and deletes its partial file; nothing is reported.
    void cancel();

    // For tests: the socket's stall limit and download limit (platform/http_socket.h) for later
    // downloads.
    void setLimits(int stallLimitMs, qint64 downloadLimit);
    int stallLimitMs() const { return m_stallLimitMs; }

    // The image in the cache folder (verified once finished(Verified) has been reported).
    QString image() const { return m_image; }

signals:
    void progress(qint64 received, qint64 total);
    // Reported once per download, after the checks.
    void finished(installer::ImageDownload::Outcome outcome);

private:
    void makeSocket();
    void onComplete(int httpStatus);
    void onError(int code);
    void discardPartial();

    platform::HttpSocket* m_socket = nullptr;
    QCryptographicHash m_hash{QCryptographicHash::Md5};
    QString m_image;
    QString m_digest;
    QString m_partial;
    int m_stallLimitMs;
    qint64 m_downloadLimit;
};

} // namespace installer

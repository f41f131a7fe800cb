#include "installer/image_download.h"

#include "installer/download_checks.h"
#include "platform/http_socket.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace installer {

ImageDownload::ImageDownload(QObject* parent)
    : QObject(parent),
      m_stallLimitMs(platform::HttpSocket::kDefaultStallLimitMs),
      m_downloadLimit(platform::HttpSocket::kDefaultDownloadLimit)
{
    makeSocket();
}

void ImageDownload::setLimits(int stallLimitMs, qint64 downloadLimit)
{
    m_stallLimitMs = stallLimitMs;
    m_downloadLimit = downloadLimit;
    m_socket->setStallLimit(stallLimitMs);
    m_socket->setDownloadLimit(downloadLimit);
}

void ImageDownload::makeSocket()
{
    m_socket = new platform::HttpSocket(this);
    // No data for a minute ends the download; so does a body past its announced length, or past
    // 1 GiB when none was announced: the image is some tens of megabytes, and a hostile server must
    // not fill the disk.
    m_socket->setStallLimit(m_stallLimitMs);
    m_socket->setDownloadLimit(m_downloadLimit);
    // The digest grows with the download, so the image is not read again to be checked.
    m_socket->setBlockHandler([this](QByteArrayView block) { m_hash.addData(block); });
    connect(m_socket, &platform::HttpSocket::receiveProgress, this,
            [this](qint64 received, qint64 total) { emit progress(received, total); });
    connect(m_socket, &platform::HttpSocket::downloadComplete, this,
            [this](const QString&, int status, const QString&) { onComplete(status); });
    connect(m_socket, &platform::HttpSocket::error, this, [this](int code) { onError(code); });
}

ImageDownload::~ImageDownload()
{
    cancel();
}

bool ImageDownload::reuseCached(const QString& cacheFolder, const QString& name, const QString& digest)
{
    m_image = QDir(cacheFolder).filePath(name);
    m_digest = digest;
    if (!QFileInfo::exists(m_image))
        return false;
    if (sameDigest(GetMD5Hash(m_image), digest))
        return true;
    QFile::remove(m_image);
    return false;
}

bool ImageDownload::start(const QString& address)
{
    // A private file (mode 600, a name of its own) beside the image, so the final rename stays on
    // one volume; its name begins with "." so that nobody takes it for an image.
    QTemporaryFile partial(QFileInfo(m_image).dir().filePath(QStringLiteral(".") + QFileInfo(m_image).fileName() +
                                                              QStringLiteral(".XXXXXX.part")));
    partial.setAutoRemove(false);
    if (!partial.open()) {
        QMetaObject::invokeMethod(this, [this] { emit finished(Outcome::Failed); }, Qt::QueuedConnection);
        return false;
    }
    m_partial = partial.fileName();
    partial.close();
    m_hash.reset();
    if (!m_socket->getToFile(address, m_partial)) {
        // The socket reports the error from the event loop.
        return false;
    }
    return true;
}

void ImageDownload::cancel()
{
    if (m_socket->isDownloading()) {
        // Releasing the socket abandons its transfer.
        delete m_socket;
        makeSocket();
    }
    discardPartial();
}

void ImageDownload::onComplete(int httpStatus)
{
    if (httpStatus < 200 || httpStatus > 299) {
        discardPartial();
        emit finished(Outcome::Failed);
        return;
    }
    if (!sameDigest(ConvertToHex(m_hash.result()), m_digest)) {
        discardPartial();
        emit finished(Outcome::DigestMismatch);
        return;
    }
    QFile::remove(m_image);
    if (!QFile::rename(m_partial, m_image)) {
        discardPartial();
        emit finished(Outcome::Failed);
        return;
    }
    m_partial.clear();
    emit finished(Outcome::Verified);
}

void ImageDownload::onError(int code)
{
    discardPartial();
    if (code == platform::kHttpTimedOut)
        emit finished(Outcome::Stalled);
    else if (code == platform::kHttpTooLarge)
        emit finished(Outcome::Oversized);
    else
        emit finished(Outcome::Failed);
}

void ImageDownload::discardPartial()
{
    if (!m_partial.isEmpty())
        QFile::remove(m_partial);
    m_partial.clear();
}

} // namespace installer

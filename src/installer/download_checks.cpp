/*
 * Decides whether a download may start and whether its result may be kept. The address and the
 * announced digest are reduced to checked values first, with an empty optional for a refusal.
 * GetMD5Hash and ConvertToHex turn content into the text form that sameDigest compares.
 * ImageDownload uses that comparison both for a cached image and for a finished download.
 */
#include "installer/download_checks.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace installer {

bool isUsableAddress(const QString& address)
{
    return address.left(4).compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
}

std::optional<QString> imageNameFromAddress(const QString& address)
{
    // An address ending in "/" has an empty last section, so it yields no name.
    const QString name = address.section(QLatin1Char('/'), -1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
    }
    return name;
}

std::optional<QString> announcedDigest(const QString& answer)
{
    const QString digest = answer.trimmed();
    if (digest.size() != 32)
        return std::nullopt;
    for (const QChar c : digest) {
        if (!c.isDigit() && !QStringView(u"abcdefABCDEF").contains(c))
            return std::nullopt;
    }
    return digest;
}

QString GetMD5Hash(const QString& path)
{
    if (path.isEmpty() || QFileInfo(path).isDir())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    // Blocks of 1 MiB: the file is never held whole.
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(block.data(), block.size());
        // A read error gives no digest at all; treating it like the end of the file would return
        // the digest of a part.
        if (got < 0)
            return {};
        if (got == 0)
            break;
        // Only the bytes just read are hashed, since the last block is usually short and the rest
        // of the buffer holds old or uninitialized data.
        hash.addData(QByteArrayView(block.constData(), got));
    }
    return ConvertToHex(hash.result());
}

QString ConvertToHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

bool sameDigest(const QString& a, const QString& b)
{
    // GetMD5Hash returns an empty string when it cannot read, so an empty digest must not match,
    // not even another empty one.
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace installer

#pragma once
// The checks between the maker's web service and the installer cache: the installer's address and
// the image name taken from it, the announced MD5 digest, and the digest of a file on disk.

#include <QByteArray>
#include <QString>

#include <optional>

namespace installer {

// True when the address begins with "http" (letter case ignored), as "https" does.
bool isUsableAddress(const QString& address);

// The image name: the part of the address after its last "/", taken unchanged (a query stays in it).
// None when that part is empty, "." or "..", or holds a control character: such a name would stand
// for the cache folder itself, its parent, or a file the user cannot read back.
std::optional<QString> imageNameFromAddress(const QString& address);

// The announced digest, trimmed of white space at both ends; none unless it is 32 hexadecimal digits.
std::optional<QString> announcedDigest(const QString& answer);

// The MD5 digest of the file's content as 32 upper-case hexadecimal digits; empty for a missing file,
// a folder or a file that cannot be read. The file is read in blocks, never held whole in memory.
QString GetMD5Hash(const QString& path);

// Each byte as two upper-case hexadecimal digits.
QString ConvertToHex(const QByteArray& bytes);

// Digests compare without regard to letter case.
bool sameDigest(const QString& a, const QString& b);

} // namespace installer

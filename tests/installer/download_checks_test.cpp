// The checks between the web service and the installer cache, and the download's figures.
#include "installer/download_checks.h"
#include "installer/progress_formulas.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The name is whatever follows the last slash, taken as it stands: a query stays in it, so
// "get?file=samba3.dmg&v=2" comes back whole. An empty part, "." or ".." would name a folder
// rather than a file and gives no name, as does a part with a control character.
TEST(DownloadChecks, ImageNameIsThePlainLastPartOfTheAddress)
{
    struct Case {
        const char* address;
        std::optional<QString> name;
    };
    const Case cases[] = {
        {"http://host/Velmo/samba3.dmg", QStringLiteral("samba3.dmg")},
        {"http://host/Velmo/a b.dmg", QStringLiteral("a b.dmg")},
        {"http://host/get?file=samba3.dmg&v=2", QStringLiteral("get?file=samba3.dmg&v=2")},
        {"http://host/Velmo/", std::nullopt},
        {"http://host/Velmo/.", std::nullopt},
        {"http://host/Velmo/..", std::nullopt},
        {"http://host/Velmo/x\ny.dmg", std::nullopt},
        {"http://host/Velmo/x\ty.dmg", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(installer::imageNameFromAddress(QString::fromUtf8(c.address)), c.name) << c.address;
}

// These two checks sort out answers of the web service that are not what was asked for, such as an
// HTML error page sent in place of an address or a digest.
TEST(DownloadChecks, AddressMustBeginWithHttpAndDigestMustBeThirtyTwoHexDigits)
{
    for (const char* address : {"http://h/x.dmg", "HTTP://h/x.dmg", "https://h/x.dmg"})
        EXPECT_TRUE(installer::isUsableAddress(QString::fromLatin1(address))) << address;
    // "htt" is shorter than the prefix it is compared with, and the empty string has nothing to
    // compare.
    for (const char* address : {"", "ftp://h/x.dmg", "<html>error</html>", "htt"})
        EXPECT_FALSE(installer::isUsableAddress(QString::fromLatin1(address))) << address;

    // Ten digits, six small letters, six capitals and ten digits make exactly 32, with both cases
    // of letter in one value.
    const QString digest = QStringLiteral("0123456789abcdefABCDEF0123456789");
    // Blanks and line ends around the digest are dropped, but its letters keep their case.
    EXPECT_EQ(installer::announcedDigest(QStringLiteral("  ") + digest + QStringLiteral("\r\n")), digest);
    // The lengths 0, 31 and 33 surround the right one; the value beginning with "g" has 32
    // characters, so counting alone would let it pass.
    for (const QString& bad : {QString(), digest.left(31), digest + QStringLiteral("0"),
                               QStringLiteral("g123456789abcdef0123456789abcdef"), QStringLiteral("<html>error</html>")})
        EXPECT_EQ(installer::announcedDigest(bad), std::nullopt) << bad.toStdString();
    EXPECT_TRUE(installer::sameDigest(digest.toLower(), digest.toUpper()));
    // GetMD5Hash gives an empty string for a file it can't read, so two empty digests must not
    // count as a match.
    EXPECT_FALSE(installer::sameDigest(QString(), QString()));
}

TEST(DownloadChecks, FileDigestIsUpperCaseHexOfTheWholeContentAndEmptyForNoFile)
{
    QTemporaryDir dir;
    // The file is closed when the lambda returns, so the content is on disk before it is hashed.
    // EXPECT is used because ASSERT can't return from a lambda that has a result.
    const auto write = [&](const QString& name, const QByteArray& content) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    };
    // Bigger than one read block, so the blocks are joined right.
    QByteArray big(3 * 1024 * 1024 + 17, 'x');
    // The odd byte lies in the second of the three mebibytes, so a block left out or read in the
    // wrong order changes the digest.
    big[1234567] = 'y';
    for (const QByteArray& content : {QByteArray(), QByteArray("abc"), big}) {
        const QString expected =
            QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex().toUpper());
        EXPECT_EQ(installer::GetMD5Hash(write(QStringLiteral("f%1").arg(content.size()), content)), expected);
    }
    // A folder, a missing file and an empty path give an empty string, unlike an empty file, which
    // has a real digest of 32 digits.
    EXPECT_EQ(installer::GetMD5Hash(dir.path()), QString());
    EXPECT_EQ(installer::GetMD5Hash(dir.filePath(QStringLiteral("missing"))), QString());
    EXPECT_EQ(installer::GetMD5Hash(QString()), QString());
    // Each byte takes two digits, so 0x0a must come out as "0A" and not "A".
    EXPECT_EQ(installer::ConvertToHex(QByteArray::fromHex("00010a0fff")), QStringLiteral("00010A0FFF"));
}

TEST(ProgressFormulas, MegabytesAreCutToHundredthsInIntegers)
{
    // A megabyte is 1,000,000 bytes here, so bytes / 10000 gives the hundredths: 1239999 gives
    // 123, shown as "1.23" without rounding up. 1150000 guards the integer arithmetic, since 1.15
    // * 100 in doubles falls just below 115. Zeros at the end are dropped, and the last value no
    // longer fits 32 bits.
    const std::pair<qint64, const char*> cases[] = {
        {0, "0"},          {9999, "0"},         {50000, "0.05"},     {1150000, "1.15"},
        {1234567, "1.23"}, {1239999, "1.23"},   {22500000, "22.5"},  {45000000, "45"},
        {67108864, "67.1"}, {4294967296LL, "4294.96"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(installer::megabytesText(bytes), QString::fromLatin1(text)) << bytes;
    EXPECT_EQ(installer::downloadText(1234567, 45000000), QStringLiteral("Downloaded 1.23 of 45 Megabytes\u2026"));
}

TEST(ProgressFormulas, BarIsReceivedTimesHundredOverTotalInSixtyFourBits)
{
    struct Case {
        qint64 received, total;
        int bar;
    };
    // 3000000000 * 100 needs 64 bits, and 1 of 3 is cut to 33. An unknown total of 0 gives 0
    // instead of a division by zero, and 200 of 100 stops at 100.
    const Case cases[] = {
        {0, 100, 0},     {97, 97, 100},    {22500000, 45000000, 50}, {1, 3, 33},
        {5, 0, 0},       {3000000000LL, 4000000000LL, 75},           {200, 100, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(installer::downloadBarValue(c.received, c.total), c.bar) << c.received << " of " << c.total;
}

} // namespace

/*
 * Finds a three-number system version by trying several sources in turn and taking the first that
 * begins with a number. Each source is read as text and goes through the same parser, whose result
 * decides whether the next one is tried. A file that cannot be opened gives empty text and so
 * counts as holding no number.
 */
#include "platform/system_version.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>

namespace platform {

bool parseVersionNumbers(const QString& text, std::array<int, 3>& numbers)
{
    // The quote is optional because VERSION_ID is often written in quotes: "22.04" gives 22, 4, 0.
    // Nothing anchors the end, so 6.1.0-18-amd64 gives 6, 1, 0.
    static const QRegularExpression pattern(QStringLiteral("^\\s*\"?(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = pattern.match(text);
    numbers = {0, 0, 0};
    if (!m.hasMatch())
        return false;
    // A group that took no part in the match is captured as empty text, which toInt() makes 0.
    for (int i = 0; i < 3; ++i)
        numbers[size_t(i)] = m.captured(i + 1).toInt();
    return true;
}

namespace {

QString readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString osReleaseVersionId()
{
    const QStringList lines = readFile(QStringLiteral("/etc/os-release")).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("VERSION_ID=")))
            return line.mid(11);
    }
    return {};
}

} // namespace

std::array<int, 3> systemVersionNumbers()
{
    std::array<int, 3> numbers{};
    if (parseVersionNumbers(readFile(QStringLiteral("/etc/debian_version")), numbers))
        return numbers;
    if (parseVersionNumbers(osReleaseVersionId(), numbers))
        return numbers;
    parseVersionNumbers(QSysInfo::kernelVersion(), numbers);
    return numbers;
}

QString systemVersionText()
{
    const std::array<int, 3> n = systemVersionNumbers();
    return QStringLiteral("%1.%2.%3").arg(n[0]).arg(n[1]).arg(n[2]);
}

} // namespace platform

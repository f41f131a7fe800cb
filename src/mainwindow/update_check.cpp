/*
 * Decides whether a newer version is announced. updateIsAnnounced gets the version document
 * through the fetcher it is handed, takes the version text out with announcedVersion and lets
 * isNewerVersion compare it with the running one. An empty body, broken JSON or an absent version
 * gives false, so a failed check looks the same as being up to date.
 */
#include "mainwindow/update_check.h"

#include "platform/text.h"
#include "toolbox/web_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>

namespace mainwindow {

// The same service, and the same default host, as every other request of the program.
QString makerServiceBase()
{
    return webService::baseUrl();
}

QString versionDocumentUrl(const QString& serviceBase)
{
    return serviceBase + QStringLiteral("/Velmo/VelmoVersion.json");
}

QString updatePageUrl(const QString& serviceBase)
{
    return serviceBase + QStringLiteral("/Velmo/api.php?get=getFile&q=Velmo");
}

std::array<int, 3> versionParts(const QString& version)
{
    std::array<int, 3> parts{};
    for (int i = 0; i < 3; ++i)
        parts[i] = platform::text::valInt(platform::text::nthField(version, QStringLiteral("."), i + 1));
    return parts;
}

bool isNewerVersion(const QString& announced, const QString& running)
{
    // std::array compares from the first element on, as numbers: 1.10.0 is ahead of 1.9.3 because
    // 10 exceeds 9, though as text it would sort lower.
    return versionParts(running) < versionParts(announced);
}

std::optional<QString> announcedVersion(const QString& body)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonValue value = doc.object().value(QStringLiteral("version"));
    if (value.isString())
        return value.toString();
    // A version written as a bare JSON number is accepted too: 1.5 becomes the text "1.5".
    if (value.isDouble())
        return value.toVariant().toString();
    return std::nullopt;
}

bool updateIsAnnounced(const DocumentFetcher& fetch, const QString& serviceBase, const QString& userAgent,
                       const QString& runningVersion)
{
    // Calling an empty std::function would throw.
    if (!fetch)
        return false;
    const QString body = fetch(versionDocumentUrl(serviceBase), userAgent, webService::kRequestTimeoutSeconds);
    if (body.isEmpty())
        return false;
    const std::optional<QString> announced = announcedVersion(body);
    if (!announced || platform::text::equals(*announced, runningVersion))
        return false;
    return isNewerVersion(*announced, runningVersion);
}

} // namespace mainwindow

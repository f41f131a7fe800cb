#pragma once
// The once-a-run check for a newer version: the maker's web service announces the newest version in
// a small JSON document; when it is ahead of the running version, the main window shows its update
// link in place of the Donate label.

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace mainwindow {

// The maker's web service: VELMO_SERVICE_URL when set (a trailing "/" dropped), else the maker's host.
QString makerServiceBase();

// Where the version document lies, and where the update link leads.
QString versionDocumentUrl(const QString& serviceBase);
QString updatePageUrl(const QString& serviceBase);

// The three parts of a version text, each read as the number its field begins with ("" and
// non-numeric fields give 0); a missing field is 0.
std::array<int, 3> versionParts(const QString& version);

// True when announced is ahead of running, the parts compared in order of significance: 1.1.5 is
// not ahead of 1.2.0, 2.0 is ahead of 1.9.3, 1.2 is the same as 1.2.0.
bool isNewerVersion(const QString& announced, const QString& running);

// The "version" member of a version document, as text. nullopt when the body is no JSON object or
// has no such member.
std::optional<QString> announcedVersion(const QString& body);

// Fetches a document synchronously: the body as text, empty when nothing arrived (no answer, an
// error status, a time-out).
using DocumentFetcher =
    std::function<QString(const QString& url, const QString& userAgent, int timeoutSeconds)>;

// The whole check against a fetched document: true when the update link is to be shown.
bool updateIsAnnounced(const DocumentFetcher& fetch, const QString& serviceBase, const QString& userAgent,
                       const QString& runningVersion);

} // namespace mainwindow

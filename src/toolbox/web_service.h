#pragma once
// The maker's web service: where it is and how the program introduces itself to it.

#include <QString>

namespace webService {

// The base address, without a trailing slash: the environment variable VELMO_SERVICE_URL when it is
// set (the demo host points it at the loopback stand-in), else the maker's host over https.
QString baseUrl();

// Whether an answer from url cannot have been changed on its way: https (its certificate checked, also
// through a proxy), or http to a loopback address (127.0.0.0/8, ::1, its host read as the HTTP layer
// reads it), which the HTTP layer reaches without any proxy (platform::connectsToLoopback). Another
// account of this machine can still listen on a loopback port nobody holds. What the service sends
// that reaches root unchecked (the installer's digest, the default configuration) is taken only from
// such an address; fetchDocument gives nothing for a protected address redirected to an open one.
bool isProtectedAddress(const QString& url);

// baseUrl() followed by a path that begins with "/", as "/Velmo/api.php?get=defaultConfig&lang=eng".
QString url(const QString& pathAndQuery);

// The service's question "what" in the running language: url("/Velmo/api.php?get=" + what + "&lang="
// + the language code).
QString apiUrl(const QString& what);

// The User-Agent header: "Velmo/" + the long version text + "(Macintosh; " + the system version
// + ")". Some requests put one blank before "(" (blankBeforeParenthesis).
QString userAgent(bool blankBeforeParenthesis = false);

// How long a request may take in all before it gives up (a body over 4 MiB is refused too:
// platform::HttpSocket::kDefaultBodyLimit).
constexpr int kRequestTimeoutSeconds = 40;

// GETs url with userAgent as its User-Agent header, the calling code blocked meanwhile: the body of a
// complete answer with a 2xx status, else the empty text, so that an error page never passes for a
// document.
QString fetchDocument(const QString& url, const QString& userAgent, int timeoutSeconds = kRequestTimeoutSeconds);

} // namespace webService

#pragma once
// The maker's web service: where it is and how the program introduces itself to it.

#include <QString>

namespace webService {

// The base address, without a trailing slash: the environment variable VELMO_SERVICE_URL when it is
// set (the demo host points it at the loopback stand-in), else the maker's host over plain HTTP.
QString baseUrl();

// baseUrl() followed by a path that begins with "/", as "/Velmo/api.php?get=defaultConfig&lang=eng".
QString url(const QString& pathAndQuery);

// The User-Agent header: "Velmo/" + the long version text + "(Macintosh; " + the system version
// + ")". Some requests put one blank before "(" (blankBeforeParenthesis).
QString userAgent(bool blankBeforeParenthesis = false);

} // namespace webService

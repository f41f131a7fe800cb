#pragma once
// The download-only road's address: the maker's web service names the Samba installer; only a web
// address is ever handed to the browser.

#include <QString>

namespace service {

// The answer, trimmed, when it is an http or https address with a host (letter case of the scheme
// ignored); otherwise the fallback (the manual-installation page).
QString installerAddressToOpen(const QString& answer, const QString& fallback);

// GET /Velmo/api.php?get=installURL&lang=LANG with the program's User-Agent (one blank before its
// parenthesis) and a 40-second time-out; the body, or the empty text when the request failed.
QString fetchInstallerAddress();

} // namespace service

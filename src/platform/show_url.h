#pragma once
// Opens an address (web, mail) with the system's default handler, as the framework's ShowURL did:
// the browser or the mail program comes to the front. Nothing is checked or reported; tests intercept
// it per scheme with QDesktopServices::setUrlHandler.

#include <QString>

namespace platform {

void showURL(const QString& address);

} // namespace platform

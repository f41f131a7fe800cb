#pragma once
// When Samba makes a share unavailable without smb.conf saying so. testparm then prints
// "available = No" as the share's own line, which the reading forgets and the save does not write.

#include "platform/dictionary.h"

#include <QString>

namespace sambaconfig {

// Samba's default of "available", for a share whose reading at hand does not say it.
inline const QString kAvailableByDefault = QStringLiteral("Yes");

// Whether Samba forces the share off as it ends its section: its path as Samba reads it (the share's
// own, else [global]'s, which every share starts from) is empty, and it is neither [homes] (as Samba
// matches the name: ASCII case and every blank ignored) nor an msdfs proxy (its own or [global]'s).
// section as the INI model keys it; reading a model of testparm's output (the full one where at
// hand: placeholders read as empty). [global] is no share.
bool sambaMakesUnavailable(const QString& section, const platform::Dictionary& reading);

} // namespace sambaconfig

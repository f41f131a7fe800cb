#pragma once
// The installer receipts of the nine packages of the Samba installation, in the order the uninstaller
// removes them. The privileged tool's pkgDelete takes these and no other, so this header holds plain
// C++ only: the tool includes it and links nothing of the program.

#include <array>

namespace uninstaller {

inline constexpr std::array<const char*, 9> kPackageReceipts = {
    "org.macports.samba3",  "org.macports.cyrus-sasl2", "org.macports.libiconv",
    "org.macports.openssl", "org.macports.popt",        "org.macports.zlib",
    "org.macports.gettext", "org.macports.expat",       "org.macports.ncurses",
};

} // namespace uninstaller

#pragma once
// The running operating system's version as three numbers, in the place where the original system
// reported its own (10.7.4). On this platform it is the distribution's release: /etc/debian_version
// ("12.8" gives 12.8.0); where that file holds no number (a testing release), the release number of
// /etc/os-release (VERSION_ID), padded with zeros; failing both, the kernel's version (uname).

#include <QString>

#include <array>

namespace platform {

std::array<int, 3> systemVersionNumbers();

// The three numbers joined by dots, as "12.8.0".
QString systemVersionText();

// Reads the first three numbers of a version text ("12.8" gives 12, 8, 0). False, with all three
// zero, when the text does not begin with a number.
bool parseVersionNumbers(const QString& text, std::array<int, 3>& numbers);

} // namespace platform

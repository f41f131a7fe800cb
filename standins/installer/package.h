// The package format the installer stand-in reads.
//
// A component package is a folder NAME.pkg holding Contents/Info.plist (Identifier, Version, Title)
// and Contents/Payload, the files to install laid out relative to the target's "/". It may hold a
// script Contents/Resources/postinstall, run once its files are in place as
// "postinstall PACKAGE DESTINATION VOLUME" (the destination and the volume: the target's "/").
// A meta-package is a folder NAME.mpkg holding Contents/Info.plist (Title, Packages: an array of
// component folder names, installed in that order) and the components in Contents/Packages.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace standins {

struct PackageComponent {
    std::string identifier;
    std::string version;
    std::string title;
    std::filesystem::path folder;   // the NAME.pkg folder
    std::filesystem::path payload;  // its Contents/Payload
    std::filesystem::path postinstall;  // its Contents/Resources/postinstall; empty when it has none
};

struct Package {
    std::string title;
    std::vector<PackageComponent> components;
};

// Reads a .pkg or .mpkg folder; an error text in `error` when it is no package of this format.
std::optional<Package> readPackage(const std::filesystem::path& path, std::string& error);

// The payload's entries relative to the payload folder, parents before children, names sorted.
std::vector<std::filesystem::path> payloadEntries(const std::filesystem::path& payload);

}  // namespace standins

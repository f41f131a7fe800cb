/*
 * Turns a package folder into a list of checked components and lists what each payload contains.
 * readPackage decides whether the folder is itself the component or holds several, and passes each
 * one through readComponent. The first problem ends the reading with a text in the caller's error
 * string, so a partly read package is not returned. payloadEntries is a separate step that walks
 * the disk only when asked.
 */
#include "package.h"

#include <algorithm>

#include "common/plist.h"
#include "common/receipts.h"

namespace fs = std::filesystem;

namespace standins {

namespace {

std::optional<PackageComponent> readComponent(const fs::path& folder, std::string& error)
{
    auto info = PlistDict::load(folder / "Contents" / "Info.plist");
    if (!info) {
        error = "no package information in " + folder.string();
        return std::nullopt;
    }
    PackageComponent component;
    component.identifier = info->string("Identifier").value_or("");
    component.version = info->string("Version").value_or("");
    // Without a Title the folder name minus its extension serves: "Tools.pkg" gives "Tools".
    component.title = info->string("Title").value_or(folder.stem().string());
    component.folder = folder;
    component.payload = folder / "Contents" / "Payload";
    // The identifier later becomes the receipt's file name. A missing one arrives here as an empty
    // string.
    if (!validIdentifier(component.identifier)) {
        error = "invalid package identifier in " + folder.string();
        return std::nullopt;
    }
    std::error_code ec;
    if (!fs::is_directory(component.payload, ec)) {
        error = "no payload in " + folder.string();
        return std::nullopt;
    }
    if (const fs::path script = folder / "Contents" / "Resources" / "postinstall"; fs::is_regular_file(script, ec))
        component.postinstall = script;
    return component;
}

// Appends everything below one folder, each folder directly followed by its contents: "bin",
// "bin/tool", "etc". Paths stay relative to the base throughout.
void collect(const fs::path& base, const fs::path& relative, std::vector<fs::path>& out)
{
    std::vector<fs::path> children;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(base / relative, ec))
        children.push_back(relative / entry.path().filename());
    // Directory iteration has no defined order; sorting makes the installation order and the
    // receipt repeatable.
    std::sort(children.begin(), children.end());
    for (const fs::path& child : children) {
        out.push_back(child);
        // A link to a folder is listed but not entered, so a link pointing upwards cannot cause
        // endless recursion.
        if (fs::is_directory(fs::symlink_status(base / child, ec)))
            collect(base, child, out);
    }
}

}  // namespace

std::optional<Package> readPackage(const fs::path& path, std::string& error)
{
    std::error_code ec;
    if (!fs::is_directory(path, ec)) {
        error = "the package path specified was invalid: '" + path.string() + "'.";
        return std::nullopt;
    }
    auto info = PlistDict::load(path / "Contents" / "Info.plist");
    if (!info) {
        error = "the package path specified was invalid: '" + path.string() + "'.";
        return std::nullopt;
    }
    Package package;
    package.title = info->string("Title").value_or(path.stem().string());
    const std::vector<std::string> parts = info->stringArray("Packages");
    // With no parts named, the folder is read as its own single component.
    if (parts.empty()) {
        auto component = readComponent(path, error);
        if (!component)
            return std::nullopt;
        package.components.push_back(*component);
        return package;
    }
    for (const std::string& name : parts) {
        // The name is joined to a path below, and a slash or ".." would lead out of the Packages
        // folder.
        if (name.empty() || name.find('/') != std::string::npos || name == "..") {
            error = "invalid component name '" + name + "'.";
            return std::nullopt;
        }
        auto component = readComponent(path / "Contents" / "Packages" / name, error);
        if (!component)
            return std::nullopt;
        package.components.push_back(*component);
    }
    return package;
}

std::vector<fs::path> payloadEntries(const fs::path& payload)
{
    std::vector<fs::path> entries;
    collect(payload, {}, entries);
    return entries;
}

}  // namespace standins

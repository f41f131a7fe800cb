// Installer receipts: one property list per installed package component, under the host root's
// /private/var/db/receipts, named after the component's identifier.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace standins {

struct Receipt {
    std::string identifier;
    std::string version;
    std::string packageFileName;
    std::string installPrefix = "/";
    std::string installDate;  // ISO 8601, UTC
    // Every installed entry relative to the prefix, without a leading slash, parents before children.
    std::vector<std::string> files;
};

std::filesystem::path receiptsFolder(const std::filesystem::path& root);
std::filesystem::path receiptFile(const std::filesystem::path& root, const std::string& identifier);

// Identifiers become file names: anything that could leave the folder is refused.
bool validIdentifier(const std::string& identifier);

bool writeReceipt(const std::filesystem::path& root, const Receipt& receipt);
std::optional<Receipt> readReceipt(const std::filesystem::path& root, const std::string& identifier);
bool forgetReceipt(const std::filesystem::path& root, const std::string& identifier);

}  // namespace standins

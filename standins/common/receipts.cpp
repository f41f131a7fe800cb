/*
 * Keeps one property list per installed package, named after its identifier, in the receipts
 * folder under the host root. Writing, reading and forgetting each check the identifier before
 * using it as a file name, and build the path through receiptFile. The key names in writeReceipt
 * and readReceipt must stay the same on both sides.
 */
#include "receipts.h"

#include "host_root.h"
#include "plist.h"

namespace fs = std::filesystem;

namespace standins {

fs::path receiptsFolder(const fs::path& root)
{
    return underRoot(root, "/private/var/db/receipts");
}

fs::path receiptFile(const fs::path& root, const std::string& identifier)
{
    return receiptsFolder(root) / (identifier + ".plist");
}

bool validIdentifier(const std::string& identifier)
{
    // With a leading dot and, below, the slash refused, "..", "a/b" and an empty name cannot
    // become paths outside the folder.
    if (identifier.empty() || identifier.front() == '.')
        return false;
    for (char c : identifier) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                        || c == '.' || c == '-' || c == '_' || c == '+';
        if (!ok)
            return false;
    }
    return true;
}

bool writeReceipt(const fs::path& root, const Receipt& receipt)
{
    if (!validIdentifier(receipt.identifier))
        return false;
    std::error_code ec;
    // An error here is not checked: without the folder the temporary file cannot be opened, and
    // writeFileAtomically returns false.
    fs::create_directories(receiptsFolder(root), ec);
    PlistWriter plist;
    plist.beginDict();
    plist.string("PackageIdentifier", receipt.identifier);
    plist.string("PackageVersion", receipt.version);
    plist.string("PackageFileName", receipt.packageFileName);
    plist.string("InstallPrefixPath", receipt.installPrefix);
    plist.date("InstallDate", receipt.installDate);
    plist.beginArray("Files");
    for (const std::string& file : receipt.files)
        plist.arrayString(file);
    plist.endArray();
    plist.endDict();
    return writeFileAtomically(receiptFile(root, receipt.identifier), plist.finish());
}

std::optional<Receipt> readReceipt(const fs::path& root, const std::string& identifier)
{
    if (!validIdentifier(identifier))
        return std::nullopt;
    auto plist = PlistDict::load(receiptFile(root, identifier));
    if (!plist)
        return std::nullopt;
    Receipt receipt;
    // A receipt that lacks keys still loads: the identifier falls back to the one asked for, the
    // prefix to "/", the other texts to empty.
    receipt.identifier = plist->string("PackageIdentifier").value_or(identifier);
    receipt.version = plist->string("PackageVersion").value_or("");
    receipt.packageFileName = plist->string("PackageFileName").value_or("");
    receipt.installPrefix = plist->string("InstallPrefixPath").value_or("/");
    receipt.files = plist->stringArray("Files");
    return receipt;
}

bool forgetReceipt(const fs::path& root, const std::string& identifier)
{
    if (!validIdentifier(identifier))
        return false;
    std::error_code ec;
    // remove gives false for a file that was not there, so forgetting an unknown package reports
    // false too.
    return fs::remove(receiptFile(root, identifier), ec) && !ec;
}

}  // namespace standins

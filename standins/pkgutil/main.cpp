// pkgutil stand-in: lists and forgets the installer's receipts in the host root.
//   pkgutil --files ID    every entry of the receipt, relative to /, parents before children
//   pkgutil --forget ID   removes the receipt (the installed files stay)
#include <cstdio>
#include <iostream>
#include <string>

#include "common/host_root.h"
#include "common/receipts.h"

namespace {

int usage()
{
    std::cerr << "usage: pkgutil --files PACKAGE-ID | --forget PACKAGE-ID\n";
    return 2;
}

int noReceipt(const std::string& id)
{
    std::cerr << "No receipt for '" << id << "' found at '/'.\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return usage();
    const std::string command = argv[1];
    const std::string id = argv[2];
    const auto root = standins::hostRoot("/usr/sbin/pkgutil");

    if (command == "--files") {
        auto receipt = standins::readReceipt(root, id);
        if (!receipt)
            return noReceipt(id);
        // One write: a receipt may list many thousands of entries.
        std::string listing;
        for (const std::string& file : receipt->files)
            listing.append(file).append(1, '\n');
        std::fwrite(listing.data(), 1, listing.size(), stdout);
        return 0;
    }
    if (command == "--forget") {
        if (!standins::forgetReceipt(root, id))
            return noReceipt(id);
        std::cout << "Forgot package '" << id << "' on '/'.\n";
        return 0;
    }
    return usage();
}

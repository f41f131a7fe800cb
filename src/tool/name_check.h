#pragma once
// Checks of the names the tool hands to the programs it runs. A name that could be taken for an option
// or that holds anything beyond a conservative character set is refused before anything runs.

#include <string>

namespace tool {

// A Unix or Samba user name: letters, digits, ".", "_" and "-", not beginning with "-", at most 64 bytes.
bool isAcceptableUserName(const std::string& name);

// An installer receipt identifier: letters, digits, ".", "_", "+" and "-", not beginning with "-".
bool isAcceptableReceiptIdentifier(const std::string& identifier);

} // namespace tool

#pragma once
// Checks of the names the tool hands to the programs it runs. A name that could be taken for an option
// or that holds anything beyond a conservative character set is refused before anything runs.

#include <string>

namespace tool {

// A Unix or Samba user name: letters, digits, ".", "_" and "-", not beginning with "-", at most 64 bytes.
bool isAcceptableUserName(const std::string& name);

// A file name of Velmo's: letters, digits, ".", "_" and "-", not beginning with "-", at most 255 bytes.
bool isPlainFileName(const std::string& name);

// Whether a command word is the word given, letter case ignored.
bool sameWord(const std::string& word, const char* expected);

// An installer receipt identifier: letters, digits, ".", "_", "+" and "-", not beginning with "-".
bool isAcceptableReceiptIdentifier(const std::string& identifier);

} // namespace tool

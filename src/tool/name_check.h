#pragma once
// Checks of the names the tool hands to the programs it runs. A name that could be taken for an option
// or that holds anything beyond a conservative character set is refused before anything runs.

#include <string>

namespace tool {

// The longest user name taken: the longest a Unix account name may be here.
inline constexpr size_t kMaxUserNameBytes = 64;

// Why a Unix or Samba user name is refused, or an empty text: it must be letters, digits, ".", "_"
// and "-", not beginning with "-", 1 to kMaxUserNameBytes bytes.
std::string userNameProblem(const std::string& name);

// A file name of Velmo's: letters, digits, ".", "_" and "-", not beginning with "-", at most 255 bytes.
bool isPlainFileName(const std::string& name);

// Whether a command word is the word given, letter case ignored.
bool sameWord(const std::string& word, const char* expected);

} // namespace tool

#pragma once
// Reads the password that the caller writes into the tool's standard input: one line.

#include <string>

namespace tool {

enum class PasswordRead {
    Line,    // a whole line
    Missing, // nothing before the input ended or the time ran out
    TooLong, // more than maxLength bytes without a line end: password holds what was read
};

// Reads one line from standard input (without its line end), waiting at most timeoutMs for it. It
// stops after maxLength bytes without a line end, so an endless line cannot make memory grow.
PasswordRead readPasswordLine(std::string& password, int timeoutMs = 60000, size_t maxLength = 4096);

// The longest password taken: smbpasswd -s reads each line of its input into a buffer of 256 bytes
// and silently cuts a longer one, so the account would get another password than the one given.
inline constexpr size_t kMaxPasswordBytes = 255;

// Why a password read from the input cannot be given to smbpasswd, or an empty text: it must not be
// empty, must hold no NUL byte (smbpasswd would end it there) and must not pass kMaxPasswordBytes.
std::string passwordProblem(const std::string& password);

} // namespace tool

#pragma once
// Reads the password that the caller writes into the tool's standard input: one line.

#include <string>

namespace tool {

// Reads one line from standard input (without its line end), waiting at most timeoutMs for it.
// Returns false when nothing arrives before the input ends or the time runs out. A line longer than
// maxLength bytes is refused too.
bool readPasswordLine(std::string& password, int timeoutMs = 60000, size_t maxLength = 1024);

} // namespace tool

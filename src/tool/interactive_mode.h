#pragma once
// The interactive test console: reads words from standard input, one a line, until "Quit".
//   test      - starts launchctl's own prompt and lists com.apple.launchctl.System twice
//   listusers - lists the Samba users with pdbedit -L
//   Quit      - ends the console (so does the end of the input)
// Any other line gives "Unknown command..." on standard error. A line longer than kMaxConsoleLine
// bytes ends the console with a refusal, so that an endless line cannot make memory grow.

#include <functional>
#include <string>

namespace tool {

inline constexpr size_t kMaxConsoleLine = 1024;

// Runs the console; returns the exit status: 0, or what `refuse` returns for a line too long.
int runInteractiveMode(const std::function<int(const std::string& why)>& refuse);

} // namespace tool

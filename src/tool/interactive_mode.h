#pragma once
// The interactive test console: reads words from standard input, one a line, until "Quit".
//   test      - starts launchctl's own prompt and lists com.apple.launchctl.System twice
//   listusers - lists the Samba users with pdbedit -L
//   Quit      - ends the console (so does the end of the input)
// Any other line gives "Unknown command..." on standard error.

namespace tool {

// Runs the console; returns the exit status, 0.
int runInteractiveMode();

} // namespace tool

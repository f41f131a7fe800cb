#pragma once
// The forced quit: where the program ends after a message ("The program will now quit."),
// the caller shows its message first and then calls forcedQuit(), which shows nothing itself:
// it sets the main window's dontPrompt, so that the close questions are skipped, runs the window's
// close road (its bounds are saved and the application quits) and ends the process with status 0.
// Nothing after the call runs, neither in the caller nor in the callers above it.

#include <functional>

namespace service {

[[noreturn]] void forcedQuit();

// What ends the process: by default the standard output streams are flushed and the process ends at
// once with the status, without unwinding. Tests put a hook in place that throws, so that the quit
// leaves the caller; a hook that returns is followed by the default ending. Returns the previous
// hook; an empty one restores the default.
using ExitHook = std::function<void(int status)>;
ExitHook setExitHookForTesting(ExitHook hook);

} // namespace service

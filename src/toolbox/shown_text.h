#pragma once
// How a refusal or a log line of the tool shows text that came from its caller or from a file:
// quoted, on one line, not overly long. A line break is shown as "\n", every other control character as "\xHH" and a backslash as
// "\\", so a caller's text can never start a line of its own (a second "ERROR - ..." line) or pass
// for an escape it does not hold.

#include <string>

namespace toolbox {

std::string shownText(const std::string& text);

} // namespace toolbox

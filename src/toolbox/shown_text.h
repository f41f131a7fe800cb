#pragma once
// How the tool shows text that came from its caller, a file or a child, in a refusal and in its log
// copy. Every character that can move the cursor or start a line is escaped, so that such a text
// stays on its line: it can never start a line of its own (a second "ERROR - ..." line) or work on
// the terminal that shows it. A line feed is shown as "\n"; every other C0 control, DEL, every C1
// control (U+0080 to U+009F, NEL among them) and the line and paragraph separators U+2028 and U+2029
// as "\xHH" for each of their bytes; so is every byte that is not part of valid UTF-8 (a lone 0x9B
// is a terminal's CSI).

#include <string>

namespace toolbox {

// The text escaped as above, its backslashes as they are: a line of the log copy.
std::string escapedText(const std::string& text);

// A caller's or a file's text in a refusal: quoted, escaped as above with a backslash shown as "\\"
// (so it cannot pass for an escape it does not hold), cut after 120 bytes.
std::string shownText(const std::string& text);

} // namespace toolbox

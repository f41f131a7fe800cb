#pragma once
// How text from outside (a caller's argument, a file, a child's output, the network) is shown in a
// refusal and in a log copy, by Velmo and its privileged tool alike. Every character that can move
// the cursor, start a line, or hide or reorder the text around it is escaped, so that such a text
// stays on its line and reads as what it is: it can never start a line of its own (a second
// "ERROR - ..." line), work on the terminal that shows it, or show its words in another order than
// they are (a right-to-left override turning "exe.txt" into "txt.exe").
//
// A line feed is shown as "\n"; as "\xHH" for each of their bytes: every other C0 control, DEL,
// every C1 control (U+0080 to U+009F, NEL among them), the line and paragraph separators U+2028 and
// U+2029, and every format character of Unicode (category Cf: the soft hyphen U+00AD, the bidirectional
// marks, embeddings, overrides and isolates U+061C, U+200E, U+200F, U+202A-U+202E, U+2066-U+2069, the
// zero-width characters U+200B-U+200D, U+2060-U+2064 and U+FEFF, the tag characters, and the rest);
// so is every byte that is not part of valid UTF-8 (a lone 0x9B is a terminal's CSI). Plain C++, no Qt.

#include <string>

namespace platform {

// The text escaped as above, its backslashes as they are: a line of a log copy.
std::string escapedText(const std::string& text);

// A caller's or a file's text in a refusal: quoted, escaped as above with a backslash shown as "\\"
// (so it cannot pass for an escape it does not hold), cut after 120 bytes.
std::string shownText(const std::string& text);

} // namespace platform

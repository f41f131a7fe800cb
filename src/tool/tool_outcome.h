#pragma once
// What a word the tool carries out itself (cp, rm) ends with.

#include <string>

namespace tool {

struct ToolOutcome {
    int status = 0;
    // Set when the word is refused: nothing was changed (status 2, the caller logs and prints it).
    std::string refusal;
    // What goes to the standard output.
    std::string output;
};

} // namespace tool

#pragma once
// Relays a child's output to the tool's standard output and to the system log, piece by piece.
// A piece ends at the last line end received so far, so that no line of the child's output is ever cut
// in two (readers parse these lines); the rest waits for its line end or for the end of the output.

#include <string>

namespace tool {

class OutputRelay {
public:
    // Takes newly read bytes; relays every complete line they finish.
    void add(const char* data, size_t size);
    // Relays what is left of an unfinished last line. Call once the output has ended.
    void finish();
    // Everything relayed so far, with the line ends the relay wrote.
    const std::string& relayed() const { return m_relayed; }

private:
    void relay(const std::string& piece);

    std::string m_pending;
    std::string m_relayed;
};

// Writes the whole text to a file descriptor, going on after partial writes.
void writeAll(int fd, const std::string& text);

} // namespace tool

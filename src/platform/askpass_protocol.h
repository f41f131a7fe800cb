#pragma once
// What the askpass channel and the askpass program say to each other on a connection. The channel asks
// once the connection's maker passed its first checks; the program answers at once, and the kernel
// attaches the answering process's PID to the answer (SO_PASSCRED). Then the channel sends the
// password and a newline, or closes without a byte.

#include <cstddef>

namespace platform::askpass_protocol {

constexpr char kQuestion = '?';
constexpr char kAnswer = '!';
// The longest password line: Velmo takes no longer one from its password program, and the askpass
// program carries no longer one.
constexpr std::size_t kLongestPasswordLine = 4096;

} // namespace platform::askpass_protocol

#pragma once
// A pause between a check and the use of what was checked, for tests that must make a race certain.
// Only the test build of the tool (Velmo_wrapper_seam, built beside the tests and never installed)
// holds it: there VELMO_TOOL_SEAM names a program that runs, and is waited for, with the point's name
// as its one argument. The tool that Velmo runs is built without it, so no variable of any
// environment can make the real tool wait or run anything.

namespace tool {

#ifdef VELMO_TOOL_TEST_SEAM
void testSeam(const char* point);
#else
inline void testSeam(const char*) {}
#endif

} // namespace tool

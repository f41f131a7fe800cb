/*
 * Runs the program named in the environment at a given point and holds the caller until it exits;
 * when the fork fails, the caller goes on at once.
 */
#include "test_seam.h"

#ifdef VELMO_TOOL_TEST_SEAM

#include <cerrno>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace tool {

void testSeam(const char* point)
{
    const char* program = std::getenv("VELMO_TOOL_SEAM");
    if (!program || !*program)
        return;
    const pid_t child = ::fork();
    // The child prints to standard error, which keeps its text out of the tool's standard output.
    if (child == 0) {
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        ::execl(program, program, point, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (child > 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

} // namespace tool

#endif

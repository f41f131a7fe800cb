#pragma once
// One child process started with a fixed argument vector (never through a shell's parsing of a line).
// Its standard output and standard error go into one pipe that the tool reads; its standard input is
// either /dev/null or a pipe the tool writes.

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tool {

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Starts argv[0] with the arguments argv. With withInput the child reads from a pipe that
    // writeInput() and closeInput() serve; otherwise from /dev/null. On failure returns false and sets
    // error to a message and exitStatus to the status a shell would give (127 not found, 126 otherwise).
    bool start(const std::vector<std::string>& argv, bool withInput, std::string& error);

    void writeInput(const std::string& text);
    void closeInput();

    // Hands whatever output arrives to sink, waiting up to pauseMs for each piece, until the output has
    // ended or until the child has ended and the output it left in the pipe has been read.
    // With stopWhen, also returns after a piece for which stopWhen is true. Returns true when the output
    // is over (the child has ended or closed its output).
    bool follow(const std::function<void(const char*, size_t)>& sink, int pauseMs = 25,
                const std::function<bool(const std::string&)>& stopWhen = {});

    // Waits for the child and returns its exit status (128 + signal number when a signal ended it).
    int wait();
    // Ends a child that is still running (after a short grace once its input is closed) and reaps it.
    void stop();

    bool hasEnded();
    pid_t pid() const { return m_pid; }

private:
    bool reap(bool block);

    pid_t m_pid = -1;
    int m_output = -1;
    int m_input = -1;
    bool m_reaped = false;
    int m_status = 0;
};

// Runs the children one after another and returns the exit status of the last one; the output of all
// of them goes to sink in order. A child that cannot be started gives a message line in the output and
// the status a shell would give. Each child's input text, when set, is written to its standard input.
// A guard that fails ends the run with its status: the children after it do not run.
struct ChildCommand {
    std::vector<std::string> argv;
    bool withInput = false;
    std::string input;
    bool guard = false;
};
int runInTurn(const std::vector<ChildCommand>& commands, const std::function<void(const char*, size_t)>& sink);

} // namespace tool

#include "process_info.h"

#include <fstream>
#include <sstream>

namespace standins {

namespace {

// Fields of /proc/PID/stat after the command name, which may itself hold blanks and parentheses.
bool statFields(pid_t pid, std::string& fields)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return false;
    const auto close = line.rfind(')');
    if (close == std::string::npos || close + 2 > line.size())
        return false;
    fields = line.substr(close + 2);
    return true;
}

}  // namespace

unsigned long long processStartTime(pid_t pid)
{
    if (pid <= 0)
        return 0;
    std::string fields;
    if (!statFields(pid, fields))
        return 0;
    std::istringstream in(fields);
    std::string state;
    in >> state;
    if (state == "Z" || state == "X")
        return 0;
    // Field 22 of the stat line is the start time; "state" was field 3.
    std::string skip;
    for (int field = 4; field < 22; ++field)
        in >> skip;
    unsigned long long start = 0;
    in >> start;
    return start;
}

bool sameLiveProcess(pid_t pid, unsigned long long startTime)
{
    return startTime != 0 && processStartTime(pid) == startTime;
}

pid_t parentOf(pid_t pid)
{
    std::string fields;
    if (!statFields(pid, fields))
        return 0;
    std::istringstream in(fields);
    std::string state;
    pid_t parent = 0;
    in >> state >> parent;
    return parent;
}

}  // namespace standins

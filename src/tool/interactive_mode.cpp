/*
 * Reads console words from standard input and runs the matching step to its end before the next
 * line is read. One step talks to a running launchctl through its input, the other runs pdbedit
 * and shows its list once it has succeeded. Both write echo lines straight to standard output and
 * pass program output through a relay, which is finished before the next echo so that the order
 * holds.
 */
#include "interactive_mode.h"

#include "child_process.h"
#include "host_root.h"
#include "output_relay.h"

#include <cstdio>
#include <strings.h>
#include <unistd.h>

namespace tool {

namespace {

const char* const kListingCommand = "list com.apple.launchctl.System";

// End means the input is over with no text left to handle; a last line without a line end still
// counts as Line.
enum class LineRead { Line, End, TooLong };

// One line of the input, without its line end; what passes kMaxConsoleLine is not kept.
LineRead readLine(std::string& line)
{
    line.clear();
    // An int, so that EOF stays distinct from a byte of value 255.
    int c;
    while ((c = std::getc(stdin)) != EOF) {
        if (c == '\n')
            break;
        // A line of exactly kMaxConsoleLine bytes passes; one more byte before the line feed, even
        // a carriage return, makes it too long. The rest stays unread, so the caller must not go
        // on reading lines.
        if (line.size() == kMaxConsoleLine)
            return LineRead::TooLong;
        line += char(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return c != EOF || !line.empty() ? LineRead::Line : LineRead::End;
}

// Relays launchctl's output until a piece closes a listing ("};") or launchctl's output is over.
void relayListing(ChildProcess& launchctl)
{
    OutputRelay relay;
    // launchctl waits for its next command after a listing, so its output does not end by itself
    // and the closing "};" has to serve as the end.
    launchctl.follow([&relay](const char* data, size_t size) { relay.add(data, size); }, 25,
                     [](const std::string& piece) { return piece.find("};") != std::string::npos; });
    relay.finish();
}

void testLaunchctl()
{
    ChildProcess launchctl;
    std::string error;
    if (!launchctl.start({hostPath("/bin/launchctl")}, true, error)) {
        writeAll(STDOUT_FILENO, error + '\n');
        return;
    }
    writeAll(STDOUT_FILENO, "/bin/launchctl\n");
    launchctl.writeInput(std::string(kListingCommand) + '\n');
    relayListing(launchctl);
    // The second command is echoed before it is sent, so it stands between the two listings.
    writeAll(STDOUT_FILENO, std::string(kListingCommand) + '\n');
    launchctl.writeInput(std::string(kListingCommand) + '\n');
    relayListing(launchctl);
    // The step ends here: launchctl's input is closed and it is given a moment to leave, then ended.
    launchctl.stop();
}

void listUsers()
{
    const std::string commandLine = "/opt/local/bin/pdbedit -L";
    std::string output;
    ChildCommand pdbedit;
    pdbedit.argv = {hostPath("/opt/local/bin/pdbedit"), "-L"};
    // The output is collected first, so a failed run shows only the command line and the error,
    // for status 1 "ERROR -1 /opt/local/bin/pdbedit -L". The lines shown leave out the host root
    // that argv carries.
    const int status = runInTurn({pdbedit}, [&output](const char* data, size_t size) { output.append(data, size); });
    writeAll(STDOUT_FILENO, commandLine + '\n');
    if (status != 0) {
        writeAll(STDOUT_FILENO, "ERROR -" + std::to_string(status) + ' ' + commandLine + '\n');
        return;
    }
    OutputRelay relay;
    relay.add(output.data(), output.size());
    relay.finish();
    writeAll(STDOUT_FILENO, commandLine + '\n');
}

} // namespace

int runInteractiveMode(const std::function<int(const std::string& why)>& refuse)
{
    std::string line;
    for (LineRead read; (read = readLine(line)) != LineRead::End;) {
        if (read == LineRead::TooLong)
            return refuse("a console line is longer than " + std::to_string(kMaxConsoleLine) + " bytes");
        // The whole line must match, letter case aside: "QUIT" ends the console, while an empty
        // line or "test " with a blank is unknown.
        if (strcasecmp(line.c_str(), "test") == 0)
            testLaunchctl();
        else if (strcasecmp(line.c_str(), "listusers") == 0)
            listUsers();
        else if (strcasecmp(line.c_str(), "Quit") == 0)
            break;
        else
            writeAll(STDERR_FILENO, "Unknown command...\n");
    }
    return 0;
}

} // namespace tool

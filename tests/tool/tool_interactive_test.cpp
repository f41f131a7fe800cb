// The interactive test console of Velmo_wrapper.
#include "tool_host.h"

#include <gtest/gtest.h>

namespace {

TEST(ToolInteractive, UnknownLinesAreReportedAndQuitInAnyCaseEnds)
{
    ToolHost host;
    // The word "hello" and the empty line after it each count as an unknown command, which gives
    // the two messages on standard error. The listusers after qUiT is there to be ignored: had it
    // run, its command line would be on standard output.
    const ToolRun run = host.run({QStringLiteral("-i")}, QByteArray("hello\n\nqUiT\nlistusers\n"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, QByteArray("Unknown command...\nUnknown command...\n"));
    EXPECT_TRUE(run.out.isEmpty()) << "nothing after Quit runs";
}

TEST(ToolInteractive, ListusersWritesTheCommandLineBeforeAndAfterTheList)
{
    ToolHost host;
    // There is no Quit here, so the console has to stop by itself when the input runs out.
    const ToolRun run = host.run({QStringLiteral("-i")}, QByteArray("LISTUSERS\n"));
    EXPECT_EQ(run.status, 0) << "the end of the input ends the console";
    EXPECT_EQ(run.out, QByteArray("/opt/local/bin/pdbedit -L\n/opt/local/bin/pdbedit -L\n"));
}

TEST(ToolInteractive, ListusersFailureGivesTheErrorLineWithABlank)
{
    ToolHost host;
    host.writeFile(QStringLiteral("/opt/local/bin/pdbedit"), "#!/bin/sh\nexit 4\n");
    const ToolRun run = host.run({QStringLiteral("-i")}, QByteArray("listusers\nQuit\n"));
    // Exit status 4 becomes "-4", and the error line takes the place of the second command line.
    EXPECT_EQ(run.out, QByteArray("/opt/local/bin/pdbedit -L\nERROR -4 /opt/local/bin/pdbedit -L\n"));
}

TEST(ToolInteractive, TestSendsTheListingTwiceToLaunchctl)
{
    ToolHost host;
    // A launchctl prompt that answers each line with a listing closed by "};".
    host.writeFile(QStringLiteral("/bin/launchctl"),
                   "#!/bin/sh\nwhile IFS= read -r line; do printf '{\\n\\t\"%s\";\\n};\\n' \"$line\"; done\n");
    const ToolRun run = host.run({QStringLiteral("-i")}, QByteArray("test\nquit\n"));
    EXPECT_EQ(run.status, 0);
    // The script quotes each line it reads, so two listings mean two requests arrived; only the
    // second is echoed before its answer.
    EXPECT_EQ(run.out, QByteArray("/bin/launchctl\n{\n\t\"list com.apple.launchctl.System\";\n};\n"
                                  "list com.apple.launchctl.System\n{\n\t\"list com.apple.launchctl.System\";\n};\n"));
}

} // namespace

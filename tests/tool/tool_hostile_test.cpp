// Hostile arguments: whatever a name, path or password holds, nothing but the intended program runs.
#include "tool_host.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// "CANARY" in an argument stands for the path of a file that must never appear.
struct HostileCase {
    const char* name;
    QStringList args;
    const char* input;     // standard input (a password line), or nullptr
    bool refused;          // the tool refuses before anything runs
};

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

class ToolHostileArguments : public ::testing::TestWithParam<HostileCase> {};

TEST_P(ToolHostileArguments, RunNothingButTheIntendedProgram)
{
    ToolHost host(ToolHost::Programs::Recorders);
    const QString canary = host.path(QStringLiteral("/tmp/canary"));
    QStringList args;
    for (QString arg : GetParam().args)
        args.append(arg.replace(QStringLiteral("CANARY"), canary));
    QByteArray input;
    if (GetParam().input)
        input = QByteArray(GetParam().input).replace("CANARY", canary.toUtf8());

    const ToolRun run = host.run(args, input);
    EXPECT_FALSE(QFileInfo::exists(canary)) << "an argument was run by a shell";
    if (GetParam().refused) {
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.startsWith("ERROR - ")) << run.out.constData();
        for (const char* program : {"installer", "pkgutil", "smbpasswd", "launchctl"})
            EXPECT_TRUE(host.recordedRuns(QString::fromLatin1(program)).isEmpty()) << program;
    }
}

const HostileCase kHostile[] = {
    {"UserSemicolon", {"checkGroups", "x;touch CANARY"}, nullptr, true},
    {"UserCommandSubstitution", {"delUser", "$(touch CANARY)"}, nullptr, true},
    {"UserBackQuote", {"addUser", "`touch CANARY`"}, "pw\n", true},
    {"UserQuotes", {"userPass", "\"; touch CANARY; \""}, "pw\n", true},
    {"UserNewline", {"checkGroups", "root\ntouch CANARY"}, nullptr, true},
    {"UserStar", {"delUser", "*"}, nullptr, true},
    {"UserLeadingDash", {"delUser", "-x"}, nullptr, true},
    {"UserEmpty", {"checkGroups", ""}, nullptr, true},
    {"UserBlank", {"addUser", "two words"}, "pw\n", true},
    {"ReceiptSemicolon", {"pkgDelete", "org.samba;touch CANARY"}, nullptr, true},
    {"ReceiptPipe", {"pkgDelete", "x | touch CANARY"}, nullptr, true},
    {"ReceiptLeadingDash", {"pkgDelete", "--forget"}, nullptr, true},
    {"ReceiptPath", {"pkgDelete", "../../etc"}, nullptr, true},
    {"PasswordShellText", {"addUser", "no_such_user_velmo"}, "\"; touch CANARY; echo \"$(touch CANARY)`touch CANARY`\n", false},
    {"PackagePathShellText", {"install", "/Volumes/x\"; touch CANARY; echo \"$(touch CANARY).pkg"}, nullptr, true},
    {"RmShellText", {"rm", "-f", "x;touch CANARY", "$(touch CANARY)", "`touch CANARY`"}, nullptr, true},
    {"CpShellText", {"cp", "-fv", "a && touch CANARY", "b|touch CANARY"}, nullptr, true},
    {"LaunchctlShellText", {"stop", "org.samba.smbd; touch CANARY"}, nullptr, true},
    {"LaunchctlWordShellText", {"$(touch CANARY)", "x"}, nullptr, true},
    {"ListusersShellText", {"listusers", ";touch CANARY"}, nullptr, true},
};

INSTANTIATE_TEST_SUITE_P(Table, ToolHostileArguments, ::testing::ValuesIn(kHostile),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// (launchctl takes only fixed job files and labels: a hostile one is refused, see tool_policy_test.cpp.)
TEST(ToolHostileArgumentsReachTheProgramUnchanged, PackagePathArrivesAsGiven)
{
    ToolHost host(ToolHost::Programs::Recorders);
    // The package on a volume whose name and its own are shell text.
    const QString package = QStringLiteral("/Volumes/a \"b\" $(c) `d` * -e\n/p $(x) `y`.pkg");
    host.writeFile(package + QStringLiteral("/Contents/Info.plist"), "x");
    const QString path = host.path(package);
    host.run({QStringLiteral("install"), path});
    ASSERT_EQ(host.recordedRuns(QStringLiteral("installer")).size(), 1);
    // Through the volume's descriptor, the package's own name unchanged.
    const QString given = host.recordedRuns(QStringLiteral("installer"))[0].at(4);
    EXPECT_TRUE(given.startsWith(QStringLiteral("/proc/self/fd/"))) << given.toStdString();
    EXPECT_TRUE(given.endsWith(QStringLiteral("/p $(x) `y`.pkg"))) << given.toStdString();
}

} // namespace

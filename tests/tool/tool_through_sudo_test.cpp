// The tool started as the windows start it, by an administrator who is not root: through the
// authorization service and the real sudo, under a rule that needs the password and under one that
// does not. The Samba account gets the password written to the tool's input, never the administrator's.
// rm through sudo takes the calling administrator's folders and refuses a second account's.
#include "tool_host.h"

#include "service/run_authenticated.h"
#include "support/reachable_copy.h"
#include "support/samba_secrets.h"
#include "support/sudo_account.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using samba_secrets::ntHash;

const char* const kChildFlag = "VELMO_TEST_TOOL_SUDO_CHILD";

// Runs inside the administrator's account: adds the Samba user through the tool and prints its output.
TEST(ToolThroughSudoAccount, Child)
{
    if (!qEnvironmentVariableIsSet(kChildFlag))
        GTEST_SKIP() << "runs only as the account made by ToolThroughSudo.AddUserGetsTheTypedPassword";
    platform::Authorization::setPasswordPromptProgram(qEnvironmentVariable("VELMO_TEST_PROMPT"));
    platform::Authorization::setAskpassProgram(qEnvironmentVariable("VELMO_TEST_ASKPASS"));
    service::AuthorizationShell shell;
    QByteArray out;
    QObject::connect(&shell, &service::AuthorizationShell::DataAvailable, &shell,
                     [&] { out += shell.ReadAll().toUtf8(); });
    const bool started = service::runAuthenticated(
        service::RunAuthenticatedOwner::MainWindow, shell,
        qEnvironmentVariable("VELMO_TEST_TOOL") + QStringLiteral(" addUser ") + qEnvironmentVariable(kChildFlag), {},
        qEnvironmentVariable("VELMO_TEST_SAMBA_PASSWORD").toUtf8() + '\n');
    while (shell.IsLive())
        shell.Poll();
    std::printf("started %d\n%s\n", int(started), out.constData());
}

struct RuleCase {
    const char* name;
    QStringList rules;
};

void PrintTo(const RuleCase& rules, std::ostream* out)
{
    *out << rules.name;
}

class ToolThroughSudo : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ToolThroughSudo, AddUserGetsTheTypedPassword)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make the accounts";
    ToolHost host;
    UnixAccount sambaUser;
    ASSERT_TRUE(sambaUser.made());
    test_support::SudoAccount administrator(GetParam().rules);
    ASSERT_TRUE(administrator.made());
    // The administrator's account reaches neither a build under a mode-700 folder nor the host root.
    const test_support::ReachableCopy program(QCoreApplication::applicationFilePath());
    const test_support::ReachableCopy tool(ToolHost::tool());
    ASSERT_FALSE(program.path().isEmpty());
    ASSERT_FALSE(tool.path().isEmpty());
    const QString typed = QStringLiteral("Samba typed-%1").arg(::getpid());

    QProcessEnvironment environment;
    environment.insert(QLatin1String(kChildFlag), sambaUser.name());
    environment.insert(QStringLiteral("VELMO_TEST_PROMPT"), administrator.prompts() + QStringLiteral("/right"));
    environment.insert(QStringLiteral("VELMO_TEST_ASKPASS"), administrator.askpass());
    environment.insert(QStringLiteral("VELMO_TEST_TOOL"), tool.path());
    environment.insert(QStringLiteral("VELMO_TEST_SAMBA_PASSWORD"), typed);
    environment.insert(QStringLiteral("VELMO_ROOT"), host.root());
    environment.insert(QStringLiteral("VELMO_LOG"), host.logFile());
    const QByteArray out = administrator.run(
        program.path(), {QStringLiteral("--gtest_filter=ToolThroughSudoAccount.Child")}, environment);

    EXPECT_TRUE(out.contains("started 1\n")) << out.constData();
    EXPECT_TRUE(out.contains("Added user " + sambaUser.name().toUtf8())) << out.constData();
    EXPECT_EQ(host.storedHash(sambaUser.name()), ntHash(typed));
    EXPECT_NE(host.storedHash(sambaUser.name()), ntHash(administrator.password()));
}

INSTANTIATE_TEST_SUITE_P(Rules, ToolThroughSudo,
    ::testing::Values(RuleCase{"PasswordNeeded", {test_support::kRuleNeedingPassword}},
                      RuleCase{"NoPasswordNeeded", {test_support::kRuleNeedingPassword, test_support::kRuleWithoutPassword}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// rm as the uninstaller sends it, through the real sudo: a folder of the way that is the calling
// administrator's passes, one of a second account does not, and its file stays.
TEST(ToolThroughSudoRm, TakesTheCallersFoldersAndRefusesASecondAccounts)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make the accounts";
    ToolHost host;
    UnixAccount second;
    ASSERT_TRUE(second.made());
    test_support::SudoAccount administrator({test_support::kRuleWithoutPassword});
    ASSERT_TRUE(administrator.made());
    const test_support::ReachableCopy tool(ToolHost::tool());
    ASSERT_FALSE(tool.path().isEmpty());
    const QString smbConf = host.path(QStringLiteral("/opt/local/etc/samba3/smb.conf"));

    struct Case {
        const char* name;
        QString owner;
        bool removed;
    };
    for (const Case& c : {Case{"the caller's", administrator.name(), true}, Case{"a second account's", second.name(), false}}) {
        SCOPED_TRACE(c.name);
        host.writeFile(QStringLiteral("/opt/local/etc/samba3/smb.conf"), "x");
        ASSERT_EQ(QProcess::execute(QStringLiteral("/bin/chown"), {c.owner, host.path(QStringLiteral("/opt/local"))}), 0);
        const QByteArray out = administrator.run(
            QStringLiteral("/usr/bin/sudo"),
            {QStringLiteral("-n"), QStringLiteral("/usr/bin/env"), QStringLiteral("VELMO_ROOT=") + host.root(),
             tool.path(), QStringLiteral("rm"), QStringLiteral("-f"), smbConf},
            {});
        EXPECT_EQ(QFileInfo::exists(smbConf), !c.removed) << out.constData();
        if (c.removed) {
            EXPECT_TRUE(out.isEmpty()) << out.constData();
        } else {
            EXPECT_TRUE(out.startsWith("ERROR - rm refuses ")) << out.constData();
            EXPECT_TRUE(out.contains("/opt/local\" on its way is owned by another account")) << out.constData();
        }
    }
}

} // namespace

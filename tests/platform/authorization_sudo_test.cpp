// The road of a user who is not root: the password from the password program is checked with sudo and
// every start goes through sudo. Run for real: the test makes an account with a password and sudo
// rules, and runs this test program as that account; a small script stands in for the dialog.
//
// sudo gets the password from its askpass program, never on the command's input: a command that reads
// its standard input gets what the caller wrote and nothing else, under a rule that needs the password
// (sudo takes it) and under one that does not (sudo never asks, and a password written ahead of the
// input would be read by the command itself). A check that cannot learn how sudo ended refuses.
#include "platform/authorization.h"
#include "privileged_stream.h"
#include "support/reachable_copy.h"
#include "support/sudo_account.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::Authorization;

const char* const kChildFlag = "VELMO_TEST_SUDO_CHILD";
const char* const kAskpassVariable = "VELMO_TEST_SUDO_ASKPASS";

// Prints the user id and the one line the command read, in brackets.
const QStringList kLineReader = {QStringLiteral("-c"), QStringLiteral("IFS= read -r line; echo \"$(id -u) [$line]\"")};

// Starts the line reader, writes input and closes the writing side; returns "STATUS OUTPUT".
QByteArray readerRun(Authorization& authorization, const QByteArray& input)
{
    platform::PrivilegedProcess process;
    const int status = authorization.executeWithPrivileges(QStringLiteral("/bin/sh"), kLineReader, process);
    QByteArray out = QByteArray::number(status);
    if (status == 0) {
        platform::writeToStream(process.stream, input);
        ::shutdown(process.stream, SHUT_WR);
        out += ' ' + readToEnd(process).trimmed();
    }
    return out;
}

// Runs inside the account: prints one line per case for the parent to check.
TEST(AuthorizationThroughSudoAccount, Child)
{
    if (!qEnvironmentVariableIsSet(kChildFlag))
        GTEST_SKIP() << "runs only as the account made by AuthorizationThroughSudo.AsAnAccountWithSudoRules";
    const QString prompts = qEnvironmentVariable(kChildFlag);
    Authorization::setAskpassProgram(qEnvironmentVariable(kAskpassVariable));
    for (const char* prompt : {"right", "wrong", "cancel", "long"}) {
        Authorization::setPasswordPromptProgram(prompts + u'/' + QLatin1String(prompt));
        std::unique_ptr<Authorization> authorization;
        Authorization::create(authorization);
        QByteArray out = readerRun(*authorization, "typed\n");
        if (authorization->holdsRight()) {
            // The right is kept: a second start asks nothing (the prompt would now be gone), and its
            // command, given no input, reads none.
            Authorization::setPasswordPromptProgram(QStringLiteral("/nonexistent"));
            out += " again " + readerRun(*authorization, QByteArray());
        }
        std::printf("%s %s\n", prompt, out.constData());
    }
    // Where how the prompt or sudo ended cannot be learnt, no password counts as right: SIGCHLD
    // ignored (the kernel reaps them), or the check's sudo reaped before the check collects it.
    const struct {
        const char* name;
        const char* prompt;
        bool childSignalIgnored;
    } unlearnt[] = {{"ignored-right", "right", true}, {"ignored-wrong", "wrong", true},
                    {"ignored-cancel", "cancel", true}, {"reaped-wrong", "wrong", false}};
    for (const auto& c : unlearnt) {
        Authorization::setPasswordPromptProgram(prompts + u'/' + QLatin1String(c.prompt));
        if (c.childSignalIgnored)
            ::signal(SIGCHLD, SIG_IGN);
        else
            Authorization::setSudoEndedHookForTesting([](pid_t sudo) { ::waitpid(sudo, nullptr, 0); });
        std::unique_ptr<Authorization> authorization;
        Authorization::create(authorization);
        std::printf("%s %s\n", c.name, readerRun(*authorization, "typed\n").constData());
        ::signal(SIGCHLD, SIG_DFL);
        Authorization::setSudoEndedHookForTesting(nullptr);
    }
    // The scripted grant starts with `sudo -n`, which never asks.
    qputenv("VELMO_AUTH", "grant");
    std::unique_ptr<Authorization> granted;
    Authorization::create(granted);
    std::printf("grant %s\n", readerRun(*granted, "typed\n").constData());
    qunsetenv("VELMO_AUTH");
}

struct RuleCase {
    const char* name;
    QStringList rules;
    // What the scripted grant's `sudo -n` start gives: nothing runs where a password is needed.
    const char* grantLine;
};

void PrintTo(const RuleCase& rules, std::ostream* out)
{
    *out << rules.name;
}

class AuthorizationThroughSudo : public ::testing::TestWithParam<RuleCase> {};

TEST_P(AuthorizationThroughSudo, AsAnAccountWithSudoRules)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make the account";
    test_support::SudoAccount account(GetParam().rules);
    ASSERT_TRUE(account.made());
    // The account cannot reach a build under a mode-700 folder: it runs a copy of this test program.
    const test_support::ReachableCopy program(QCoreApplication::applicationFilePath());
    ASSERT_FALSE(program.path().isEmpty());
    QProcessEnvironment environment;
    environment.insert(QLatin1String(kChildFlag), account.prompts());
    environment.insert(QLatin1String(kAskpassVariable), account.askpass());
    const QString out = QString::fromUtf8(account.run(
        program.path(), {QStringLiteral("--gtest_filter=AuthorizationThroughSudoAccount.Child")}, environment));

    EXPECT_TRUE(out.contains(QStringLiteral("\nright 0 0 [typed] again 0 0 []\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("\nwrong %1\n").arg(platform::errAuthorizationDenied))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("\ncancel %1\n").arg(platform::errAuthorizationCanceled))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("\nlong %1\n").arg(platform::errAuthorizationDenied))) << out.toStdString();
    for (const char* unlearnt : {"ignored-right", "ignored-wrong", "ignored-cancel", "reaped-wrong"})
        EXPECT_TRUE(out.contains(QStringLiteral("\n%1 %2\n").arg(QLatin1String(unlearnt)).arg(platform::errAuthorizationInternal)))
            << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("\ngrant %1\n").arg(QLatin1String(GetParam().grantLine)))) << out.toStdString();
    EXPECT_FALSE(out.contains(account.password())) << "the administrator's password reached a command";
}

INSTANTIATE_TEST_SUITE_P(Rules, AuthorizationThroughSudo,
    ::testing::Values(RuleCase{"PasswordNeeded", {test_support::kRuleNeedingPassword}, "0 "},
                      RuleCase{"NoPasswordNeeded",
                               {test_support::kRuleNeedingPassword, test_support::kRuleWithoutPassword},
                               "0 0 [typed]"}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

} // namespace

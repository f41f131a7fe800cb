/*
 * Checks who is granted the right to run a command as root, and what that command then reads and
 * prints. The answer comes from VELMO_AUTH in the parameterized test and from being root in the
 * next two; the last test looks for the helper programs in the bundle. A successful
 * executeWithPrivileges fills a PrivilegedProcess, whose output readToEnd collects. The prompt
 * program is a static setting that outlives a test, so tests that change it set it back to an
 * empty name.
 */
#include "platform/authorization.h"
#include "privileged_stream.h"
#include "scoped_env.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::Authorization;

// One value of VELMO_AUTH and the status it must lead to. The answer also names the test case, so
// it has to be unique and made of letters, digits or underscores.
struct AnswerCase {
    const char* answer;
    int status;
};

class ScriptedAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ScriptedAnswers, AnswerTheRequestWithoutShowingIt)
{
    ScopedEnv scripted("VELMO_AUTH", GetParam().answer);
    std::unique_ptr<Authorization> authorization;
    ASSERT_EQ(Authorization::create(authorization), platform::errAuthorizationSuccess);
    EXPECT_FALSE(authorization->holdsRight()) << "creating asks nothing and holds no right";
    // A prompt program that would show anything is not there: the answer must come from VELMO_AUTH.
    Authorization::setPasswordPromptProgram(QStringLiteral("/nonexistent/prompt"));
    platform::PrivilegedProcess process;
    EXPECT_EQ(authorization->executeWithPrivileges(QStringLiteral("/usr/bin/id"), {QStringLiteral("-u")}, process),
              GetParam().status);
    // The right is held only after a granted request; a cancelled or denied one leaves none
    // behind.
    EXPECT_EQ(authorization->holdsRight(), GetParam().status == 0);
    if (GetParam().status == 0) {
        EXPECT_EQ(readToEnd(process), QByteArray("0\n"));
    }
    Authorization::setPasswordPromptProgram(QString());
}

INSTANTIATE_TEST_SUITE_P(Answers, ScriptedAnswers,
    ::testing::Values(AnswerCase{"grant", platform::errAuthorizationSuccess},
                      AnswerCase{"cancel", platform::errAuthorizationCanceled},
                      AnswerCase{"deny", platform::errAuthorizationDenied}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.answer); });

TEST(Authorization, RootHoldsTheRightWithoutAsking)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    ScopedEnv unset("VELMO_AUTH", nullptr);
    // With VELMO_AUTH unset and no prompt program at this path, success can come only from already
    // being root.
    Authorization::setPasswordPromptProgram(QStringLiteral("/nonexistent/prompt"));
    std::unique_ptr<Authorization> authorization;
    Authorization::create(authorization);
    platform::PrivilegedProcess process;
    EXPECT_EQ(authorization->executeWithPrivileges(QStringLiteral("/bin/echo"), {QStringLiteral("as root")}, process),
              platform::errAuthorizationSuccess);
    EXPECT_EQ(readToEnd(process), QByteArray("as root\n"));
    Authorization::setPasswordPromptProgram(QString());
}

TEST(Authorization, AsRootTheCommandReadsOnlyItsOwnInput)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    ScopedEnv unset("VELMO_AUTH", nullptr);
    std::unique_ptr<Authorization> authorization;
    Authorization::create(authorization);
    // An empty IFS and -r keep the line as it was sent, and the brackets make an empty one
    // visible.
    const QStringList lineReader = {QStringLiteral("-c"), QStringLiteral("IFS= read -r line; echo \"[$line]\"")};
    for (const QByteArray& input : {QByteArray("typed\n"), QByteArray()}) {
        platform::PrivilegedProcess process;
        ASSERT_EQ(authorization->executeWithPrivileges(QStringLiteral("/bin/sh"), lineReader, process),
                  platform::errAuthorizationSuccess);
        // Only the writing side is shut afterwards: the command sees the end of its input, even
        // when nothing was written, and its answer can still be read.
        platform::writeToStream(process.stream, input);
        ::shutdown(process.stream, SHUT_WR);
        // "typed\n" must come back as "[typed]" and no input as "[]"; anything sent ahead would
        // show up between the brackets.
        EXPECT_EQ(readToEnd(process), "[" + input.trimmed() + "]\n") << "nothing is written ahead of the input";
    }
}

TEST(Authorization, PasswordProgramSitsInTheBundle)
{
    // The macro must be a string literal, since it is joined to the path at compile time.
    // isExecutable is also false for a missing file.
    EXPECT_TRUE(QFileInfo(QStringLiteral(VELMO_BUNDLE_DIR "/Contents/MacOS/VelmoPasswordPrompt")).isExecutable());
    EXPECT_TRUE(QFileInfo(QStringLiteral(VELMO_BUNDLE_DIR "/Contents/MacOS/VelmoAskpass")).isExecutable());
}

} // namespace

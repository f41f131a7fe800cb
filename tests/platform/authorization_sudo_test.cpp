// The road of a user who is not root: the password from the password program is checked with sudo and
// every start goes through sudo. Run for real: the test makes an account with a password and a sudo
// rule, and runs this test program as that account; a small script stands in for the dialog.
#include "platform/authorization.h"
#include "privileged_stream.h"
#include "support/reachable_copy.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::Authorization;

const char* const kChildFlag = "VELMO_TEST_SUDO_CHILD";

// Runs inside the account: prints one line per case for the parent to check.
TEST(AuthorizationThroughSudo, Child)
{
    if (!qEnvironmentVariableIsSet(kChildFlag))
        GTEST_SKIP() << "runs only as the account made by AuthorizationThroughSudo.AsAnAccountWithASudoRule";
    const QString prompts = qEnvironmentVariable(kChildFlag);
    for (const char* prompt : {"right", "wrong", "cancel"}) {
        Authorization::setPasswordPromptProgram(prompts + u'/' + QLatin1String(prompt));
        std::unique_ptr<Authorization> authorization;
        Authorization::create(authorization);
        platform::PrivilegedProcess process;
        const int status = authorization->executeWithPrivileges(
            QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("read line; echo \"$(id -u) $line\"")}, process);
        QByteArray out;
        if (status == 0) {
            ::write(process.stream, "typed\n", 6);
            out = readToEnd(process).trimmed();
            // The right is kept: a second start asks nothing (the prompt would now be gone).
            Authorization::setPasswordPromptProgram(QStringLiteral("/nonexistent"));
            platform::PrivilegedProcess second;
            if (authorization->executeWithPrivileges(QStringLiteral("/usr/bin/id"), {QStringLiteral("-u")}, second) == 0)
                out += " again " + readToEnd(second).trimmed();
        }
        std::printf("%s %d %s\n", prompt, status, out.constData());
    }
}

TEST(AuthorizationThroughSudo, AsAnAccountWithASudoRule)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make the account";
    const QString name = QStringLiteral("vs%1x%2").arg(::getpid()).arg(QRandomGenerator::global()->bounded(100000));
    const QString password = QStringLiteral("Right pass-%1").arg(QRandomGenerator::global()->bounded(100000));
    QTemporaryDir prompts;
    ASSERT_TRUE(QFile::setPermissions(prompts.path(), QFileDevice::Permissions(0x7555)));
    const auto prompt = [&](const char* file, const QByteArray& body) {
        QFile script(prompts.filePath(QLatin1String(file)));
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\n" + body);
        script.close();
        script.setPermissions(QFileDevice::Permissions(0x7555));
    };
    prompt("right", "printf '%s\\n' '" + password.toUtf8() + "'\n");
    prompt("wrong", "echo 'not the password'\n");
    prompt("cancel", "exit 1\n");

    ASSERT_EQ(QProcess::execute(QStringLiteral("/usr/sbin/useradd"), {QStringLiteral("-M"), QStringLiteral("-N"), name}), 0);
    const QString rule = QStringLiteral("/etc/sudoers.d/velmo-test-") + name;
    {
        QProcess chpasswd;
        chpasswd.start(QStringLiteral("/usr/sbin/chpasswd"));
        chpasswd.waitForStarted();
        chpasswd.write((name + u':' + password + u'\n').toUtf8());
        chpasswd.closeWriteChannel();
        chpasswd.waitForFinished();
        QFile file(rule);
        file.open(QIODevice::WriteOnly);
        file.write((name + QStringLiteral(" ALL=(ALL) ALL\n")).toUtf8());
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    }

    // The account cannot reach a build under a mode-700 folder: it runs a copy of this test program.
    const test_support::ReachableCopy program(QCoreApplication::applicationFilePath());
    ASSERT_FALSE(program.path().isEmpty());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kChildFlag), prompts.path());
    environment.remove(QStringLiteral("VELMO_AUTH"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral("/usr/sbin/runuser"),
                {QStringLiteral("-u"), name, QStringLiteral("--"), program.path(),
                 QStringLiteral("--gtest_filter=AuthorizationThroughSudo.Child")});
    child.waitForFinished(120000);
    const QString out = QString::fromUtf8(child.readAllStandardOutput());

    QFile::remove(rule);
    QProcess::execute(QStringLiteral("/usr/sbin/userdel"), {name});

    EXPECT_TRUE(out.contains(QStringLiteral("\nright 0 0 typed again 0\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("\nwrong %1 \n").arg(platform::errAuthorizationDenied))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("\ncancel %1 \n").arg(platform::errAuthorizationCanceled))) << out.toStdString();
}

} // namespace

// The tool started the way the windows start it: a command line split by RunAuthenticated and run by
// an AuthorizationShell, the password written into the privileged stream.
#include "tool_host.h"

#include "service/run_authenticated.h"
#include "support/samba_secrets.h"

#include <QElapsedTimer>
#include <QThread>

#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using samba_secrets::ntHash;

QString shellPath(QString path)
{
    return path.replace(u' ', QStringLiteral("\\ "));
}

QByteArray runToEnd(service::AuthorizationShell& shell)
{
    QByteArray all;
    QObject::connect(&shell, &service::AuthorizationShell::DataAvailable, &shell,
                     [&] { all += shell.ReadAll().toUtf8(); });
    QElapsedTimer clock;
    clock.start();
    while (shell.IsLive() && clock.elapsed() < 60000) {
        shell.Poll();
        QThread::msleep(2);
    }
    return all;
}

TEST(ToolThroughShell, AddUserGetsItsPasswordFromThePrivilegedStream)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a Unix account";
    ToolHost host;
    UnixAccount account;
    ASSERT_TRUE(account.made());
    qputenv("VELMO_ROOT", host.root().toUtf8());
    qputenv("VELMO_AUTH", "grant");

    service::AuthorizationShell shell;
    ASSERT_TRUE(service::runAuthenticated(service::RunAuthenticatedOwner::MainWindow, shell,
                                          shellPath(ToolHost::tool()) + QStringLiteral(" addUser ") + account.name(),
                                          {}, QByteArray("Through-Stream 1\n")));
    const QByteArray out = runToEnd(shell);
    EXPECT_TRUE(out.contains("Added user " + account.name().toUtf8())) << out.constData();
    EXPECT_TRUE(out.contains("Enabled user " + account.name().toUtf8()));
    // The hash as Samba keeps it (the tool's listusers takes no options, so pdbedit is asked directly).
    EXPECT_EQ(ntHash(QStringLiteral("Through-Stream 1")), host.storedHash(account.name()));
    qunsetenv("VELMO_ROOT");
    qunsetenv("VELMO_AUTH");
}

} // namespace

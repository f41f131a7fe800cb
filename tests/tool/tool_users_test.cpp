// The user words against the real smbpasswd and pdbedit, with a private smb.conf and a Unix account
// made for the test. The password travels on standard input only.
#include "tool_host.h"

#include "support/samba_secrets.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using samba_secrets::CommandLineWatch;
using samba_secrets::ntHash;

TEST(ToolUsers, AddListChangePasswordAndDeleteASambaUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a Unix account";
    ToolHost host;
    UnixAccount account;
    ASSERT_TRUE(account.made());
    const QString user = account.name();
    // Characters a shell would act on; smbpasswd must receive them as they are.
    const QString first = QStringLiteral("Pw1-\"$HOME`id`\\ 'x' ;*");
    const QString second = QStringLiteral("Pw2-$(touch /tmp/never) é");

    {
        CommandLineWatch watch(QByteArray("Pw1-"));
        const ToolRun add = host.run({QStringLiteral("addUser"), user}, first.toUtf8() + '\n');
        EXPECT_FALSE(watch.stop()) << "the password showed in a process's command line";
        EXPECT_EQ(add.status, 0) << add.out.constData();
        EXPECT_TRUE(add.out.contains("Added user " + user.toUtf8()));
        EXPECT_TRUE(add.out.contains("Enabled user " + user.toUtf8()));
        EXPECT_FALSE(add.out.contains("Pw1-"));
    }
    EXPECT_EQ(host.storedHash(user), ntHash(first));
    EXPECT_EQ(host.recordedRuns(QStringLiteral("smbpasswd")),
              (QList<QStringList>{{QStringLiteral("-s"), QStringLiteral("-a"), user}, {QStringLiteral("-e"), user}}));

    // Adding a user Samba knows already changes nothing: smbpasswd -a would set the new password.
    const ToolRun again = host.run({QStringLiteral("addUser"), user}, second.toUtf8() + '\n');
    EXPECT_NE(again.status, 0);
    EXPECT_TRUE(again.out.startsWith("ERROR -")) << again.out.constData();
    EXPECT_EQ(host.storedHash(user), ntHash(first));
    EXPECT_EQ(host.recordedRuns(QStringLiteral("smbpasswd")).size(), 2);

    const ToolRun list = host.run({QStringLiteral("LISTUSERS")});
    EXPECT_EQ(list.status, 0);
    EXPECT_TRUE(list.out.startsWith(user.toUtf8() + ':')) << list.out.constData();

    const ToolRun change = host.run({QStringLiteral("userPass"), user}, second.toUtf8() + '\n');
    EXPECT_EQ(change.status, 0) << change.out.constData();
    EXPECT_EQ(host.storedHash(user), ntHash(second));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/never")));

    const ToolRun remove = host.run({QStringLiteral("delUser"), user});
    EXPECT_EQ(remove.status, 0);
    EXPECT_TRUE(remove.out.contains("Deleted user " + user.toUtf8()));
    EXPECT_FALSE(host.run({QStringLiteral("listusers")}).out.contains(user.toUtf8()));

    // Deleting again fails: only the error line, with the status of the last smbpasswd.
    const ToolRun deleteAgain = host.run({QStringLiteral("delUser"), user});
    EXPECT_EQ(deleteAgain.status, 1);
    EXPECT_TRUE(deleteAgain.out.startsWith("ERROR -1")) << deleteAgain.out.constData();
    EXPECT_TRUE(deleteAgain.out.contains(" -d " + user.toUtf8() + ';'));
    EXPECT_EQ(deleteAgain.out.count('\n'), 1);

    const QString log = host.logLines().join(u'\n');
    EXPECT_FALSE(log.contains(QStringLiteral("Pw1-")));
    EXPECT_FALSE(log.contains(QStringLiteral("Pw2-")));
}

TEST(ToolUsers, FailingAddGivesTheErrorLineWithoutThePassword)
{
    ToolHost host;
    const ToolRun add = host.run({QStringLiteral("addUser"), QStringLiteral("no_such_unix_user_velmo")},
                                 QByteArray("Secret-99\n"));
    EXPECT_NE(add.status, 0);
    EXPECT_TRUE(add.out.startsWith("ERROR -")) << add.out.constData();
    EXPECT_FALSE(add.out.contains("Secret-99"));
    EXPECT_FALSE(host.logLines().join(u'\n').contains(QStringLiteral("Secret-99")));
}

} // namespace

// The local user list: dscacheutil's records through the INI model into sorted names.
#include "support/main_window_fixture.h"

#include "users/local_users.h"
#include "platform/cooperative_thread.h"

#include <QDirIterator>
#include <QFile>

using namespace window_test;

namespace {

// Records as the directory cache prints them, with a full name and a short name outside ASCII (the
// bytes of "ã" and "¿" used to be cut by a byte-wise rewrite) and a value that holds colons.
const char kRecords[] =
    "name: zoe\npassword: ********\nuid: 502\ngid: 20\ndir: /Users/zoe\nshell: /bin/zsh\ngecos: Zo\xc3\xab \xc2\xbfQu\xc3\xa9?\n\n"
    "name: _www\npassword: *\nuid: 70\ngid: 70\ndir: /Library/WebServer\nshell: /usr/bin/false\ngecos: World Wide Web Server\n\n"
    "name: jo\xc3\xa3o\npassword: ********\nuid: 503\ngid: 20\ndir: /Users/jo\xc3\xa3o\nshell: /bin/bash\ngecos: Jo\xc3\xa3o Sim\xc3\xb5\x65s\n\n"
    "name: Alice\npassword: ********\nuid: 501\ngid: 20\ndir: /Volumes/Data/users/alice\nshell: /bin/bash\ngecos: Alice: admin\n\n"
    "name: nobody\npassword: *\nuid: -2\ngid: -2\ndir: /var/empty\nshell: /usr/bin/false\ngecos: Unprivileged User\n\n"
    "name: bob\npassword: ********\nuid: 504\ngid: 20\nshell: /bin/bash\n\n";

TEST(LocalUsers, RecordsBecomeOneSectionEachWithValuesWhole)
{
    const QString ini = localUsers::recordsToIniText(QStringLiteral("dscacheutil: warming up\n") + QString::fromUtf8(kRecords));
    EXPECT_FALSE(ini.contains(QStringLiteral("warming up")));
    EXPECT_TRUE(ini.contains(QStringLiteral("[jo\u00e3o]\nuserid=jo\u00e3o\n")));
    EXPECT_TRUE(ini.contains(QStringLiteral("gecos = Jo\u00e3o Sim\u00f5es\n")));
    EXPECT_TRUE(ini.contains(QStringLiteral("gecos = Zo\u00eb \u00bfQu\u00e9?\n")));
    EXPECT_TRUE(ini.contains(QStringLiteral("gecos = Alice: admin\n")));
    EXPECT_TRUE(ini.contains(QStringLiteral("dir = /Users/zoe\n")));
}

class LocalUsersTest : public AppShellTest {
protected:
    void SetUp() override
    {
        AppShellTest::SetUp();
        QDir(host.root()).mkpath(QStringLiteral("usr/bin"));
        QDir(host.root()).mkpath(QStringLiteral("private/tmp"));
        QFile records(hostPath(QStringLiteral("records.txt")));
        ASSERT_TRUE(records.open(QIODevice::WriteOnly));
        records.write(kRecords);
        records.close();
        // Until the host root's own stand-in is laid out by the project's script, a fixture prints the records.
        QFile tool(hostPath(QStringLiteral("usr/bin/dscacheutil")));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\n[ \"$1 $2\" = \"-q user\" ] || exit 1\nexec cat \"$(dirname \"$0\")/../../records.txt\"\n");
        tool.close();
        tool.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QStringList leftInTmp() const
    {
        return QDir(hostPath(QStringLiteral("private/tmp"))).entryList(QDir::Files | QDir::Hidden);
    }

    QString hostPath(const QString& path) const { return host.root() + u'/' + path; }
};

TEST_F(LocalUsersTest, NamesWithAUsersHomeSortedAndTheTemporaryFileGone)
{
    // "users" in /Volumes/Data/users matches; /var/empty, /Library/WebServer and no dir do not.
    EXPECT_EQ(localUsers::collect(), QStringList({"Alice", "jo\u00e3o", "zoe"}));
    EXPECT_TRUE(leftInTmp().isEmpty());
}

TEST_F(LocalUsersTest, SameNameInAnotherCaseIsOneEntryTheLaterRecordCounting)
{
    QFile records(hostPath(QStringLiteral("records.txt")));
    ASSERT_TRUE(records.open(QIODevice::WriteOnly));
    records.write("name: carol\ndir: /Users/carol\n\nname: Carol\ndir: /Users/Carol2\n\nname: dave\ndir: /Users/dave\n\nname: dave\ndir: /Users/dave\n");
    records.close();
    EXPECT_EQ(localUsers::collect(), QStringList({"Carol", "dave"}));
}

TEST_F(LocalUsersTest, FailingToolGivesAnEmptyList)
{
    QFile::remove(hostPath(QStringLiteral("usr/bin/dscacheutil")));
    EXPECT_EQ(localUsers::collect(), QStringList());
}

TEST_F(LocalUsersTest, StartUpThreadFillsTheListInOneAssignment)
{
    Velmo* app = startVelmo();
    platform::setAppValue(QStringLiteral("donated"), true);
    EXPECT_TRUE(app->localusers().isEmpty());
    app->raiseOpen();
    // Not waited for. The main window's start-up yields to other threads (its placeholder pass over
    // the controls does), so the thread may have finished by now: the list is empty or whole, never
    // partly filled.
    EXPECT_TRUE(app->localusers().isEmpty() ||
                app->localusers() == QStringList({"Alice", "jo\u00e3o", "zoe"}));
    ASSERT_NE(app->userListThread(), nullptr);
    for (int i = 0; i < 10000 && app->userListThread()->isRunning(); ++i)
        platform::yieldToOthers();
    EXPECT_FALSE(app->userListThread()->isRunning());
    EXPECT_EQ(app->localusers(), QStringList({"Alice", "jo\u00e3o", "zoe"}));
}

} // namespace

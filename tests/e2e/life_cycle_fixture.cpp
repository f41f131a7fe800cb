/*
 * Prepares a host root, a web service, a local account and a session for each end-to-end test, and
 * gives the tests ways to look at the result. SetUp builds these in order and then points the
 * process to them through environment variables, so it has to finish before startVelmo opens the
 * application. The helpers read the same root: one runs its Samba client, others list its
 * receipts, the receipts' files and its live processes. TearDown ends the session first and clears
 * the variables last.
 */
#include "life_cycle_fixture.h"

#include "support/velmo_session.h"

#include "app/velmo.h"
#include "service/forced_quit.h"
#include "mainwindow/main_config.h"
#include "platform/preferences_domain.h"
#include "platform/special_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

namespace e2e_test {

namespace {

// The variables SetUp sets and TearDown clears. They belong to the whole process, so one set there
// but not listed here would reach the next test.
const char* const kVariables[] = {"VELMO_ROOT", "VELMO_SERVICE_URL", "XDG_DATA_HOME"};

} // namespace

void LifeCycleTest::SetUp()
{
    // The skip leaves SetUp at once and the test body does not run, but TearDown still does, so it
    // must cope with a session that was never started.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a Unix account";
    ASSERT_TRUE(host.laidOut());
    ASSERT_TRUE(host.startWebService());
    // smbd works in a share as the account that logged in: the way to the root must be open to it.
    QFile::setPermissions(QFileInfo(host.path()).absolutePath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                              | QFile::ReadOther | QFile::ExeOther);
    // The remainder keeps the suffix to five digits and the name to eight characters: process
    // 1234567 gives vlc34567.
    const QString name = QStringLiteral("vlc%1").arg(::getpid() % 100000);
    // An account as the system's own account tools make one: a full name, its home under /Users. Plain
    // useradd accounts are given their Samba password through the user window in its own test.
    account = std::make_unique<TestAccount>(name, QStringLiteral("Life Cycle"), QStringLiteral("/Users/") + name);
    ASSERT_TRUE(account->made());

    // Questions left unscripted are closed without an answer (defaultAnswer).
    startSession(QStringLiteral(VELMO_BUNDLE_DIR "/Contents/MacOS/Velmo"));
    markDonated();
    qputenv("VELMO_ROOT", host.path().toUtf8());
    qputenv("VELMO_SERVICE_URL", host.serviceUrl().toUtf8());
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    closeModalWindows();
}

void LifeCycleTest::TearDown()
{
    endSession();
    for (const char* variable : kVariables)
        qunsetenv(variable);
}

void LifeCycleTest::startVelmo()
{
    app = openVelmo();
    main = MainConfig::instance();
}

ProgramRun LifeCycleTest::smbclient(const QString& share, const QString& commands, const QString& user,
                                    const QString& password) const
{
    QStringList arguments = {QStringLiteral("//127.0.0.1/") + share, QStringLiteral("-p"),
                             QString::number(host.smbPort()), QStringLiteral("-c"), commands};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without a user, -N keeps the client from asking for a password. With one, the password goes
    // through PASSWD and so stays out of the argument list.
    if (user.isEmpty()) {
        arguments << QStringLiteral("-N");
    } else {
        arguments << QStringLiteral("-U") << user;
        environment.insert(QStringLiteral("PASSWD"), password);
    }
    QProcess client;
    client.setProcessEnvironment(environment);
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(host.at(QStringLiteral("/opt/local/bin/smbclient")), arguments);
    // With its input closed the client meets end of file at any prompt and does not wait for an
    // answer.
    client.closeWriteChannel();
    ProgramRun run;
    // After a minute the client is killed and waited for, so no running process is left to the
    // destructor. The caller then gets status -1 and no output.
    if (!client.waitForFinished(60000)) {
        client.kill();
        client.waitForFinished();
        return run;
    }
    // A crash also gives -1, as exitCode() means something only after a normal exit.
    run.status = client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
    run.output = QString::fromUtf8(client.readAll());
    return run;
}

QStringList LifeCycleTest::receipts() const
{
    QStringList identifiers;
    // chopped(6) takes off ".plist": "org.name.plist" becomes "org.name".
    for (const QString& file : QDir(host.at(QStringLiteral("/private/var/db/receipts"))).entryList({QStringLiteral("*.plist")}))
        identifiers << file.chopped(6);
    return identifiers;
}

QStringList LifeCycleTest::receiptFiles(const QString& receipt) const
{
    QStringList files;
    const CommandResult listed = host.run(QStringLiteral("/usr/sbin/pkgutil"), {QStringLiteral("--files"), receipt});
    for (const QString& entry : listed.out.split(u'\n', Qt::SkipEmptyParts)) {
        const QFileInfo info(host.at(u'/' + entry));
        // isDir() follows links, so a link to a folder is kept by the second test. An entry that
        // is no longer on disk is listed too, since it is not a folder.
        if (!info.isDir() || info.isSymLink())
            files << info.filePath();
    }
    return files;
}

QStringList LifeCycleTest::processesOfTheRoot() const
{
    QStringList found = liveProcessesMatching(host.path());
    found.removeIf([](const QString& line) { return line.contains(QLatin1String("velmo-webservice")); });
    return found;
}

QString LifeCycleTest::cacheFolder() const
{
    return data.path() + QStringLiteral("/Velmo");
}

} // namespace e2e_test

/*
 * Sets up a host root in which the real Samba programs work on a configuration, account database
 * and port of their own, and makes the Unix accounts and groups the tests need. The constructor
 * lays out the tree, wraps the Samba tools in scripts that name this configuration, and finally
 * points VELMO_ROOT and VELMO_LOG there; the destructor restores both variables. The Samba helpers
 * go through run(), which starts a program by its path within the root. The log-in check needs
 * startSmbd() first. Accounts and groups belong to the machine itself, so their own destructors
 * remove them.
 */
#include "users_host.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A loopback port nothing listens on now: the system's choice for a socket bound to port 0.
int freePort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    // bind() picks the port because the zeroed address asks for port 0, and getsockname() then
    // writes the choice into the same structure. If either call fails, the result stays 0.
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), size) == 0
        && ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(probe);
    return port;
}

// True only for a program that ended by itself within a minute with code 0. Its error output goes
// to the test's own, so the cause of a failure can be read there.
bool execute(const QString& program, const QStringList& args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, args);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

// At most five digits of the process number keep the account names short, and they usually differ
// between test processes running side by side. Process 1234567 gets the prefix vu34567.
UsersHost::UsersHost() : m_prefix(QStringLiteral("vu%1").arg(::getpid() % 100000))
{
    // smbd works as the logged-in user in the share: the root must be reachable by every account.
    QFile::setPermissions(root(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // Comes before everything else, because the steps below add files to this tree and replace one
    // of its programs.
    execute(QStringLiteral("/bin/bash"), {QStringLiteral(VELMO_SOURCE_DIR "/standins/make-host-root.sh"),
                                          QStringLiteral("--standins"), QStringLiteral(VELMO_BUILD_DIR "/standins"),
                                          root()});

    const QString var = at(QStringLiteral("/opt/local/var/samba3"));
    for (const char* sub : {"state", "lock", "cache", "run", "private", "log"})
        QDir().mkpath(var + u'/' + QLatin1String(sub));
    const QString shared = at(QStringLiteral("/Users/Shared"));
    QDir().mkpath(shared);
    // Qt uses one hexadecimal digit each for owner, current user, group and others, so this gives
    // everyone full access. smbd writes here as whichever account logged in.
    QFile::setPermissions(shared, QFileDevice::Permissions(0x7777));
    QDir().mkpath(at(QStringLiteral("/opt/local/etc/samba3")));
    const QString conf = at(QStringLiteral("/opt/local/etc/samba3/smb.conf"));
    m_smbPort = freePort();
    QFile file(conf);
    file.open(QIODevice::WriteOnly);
    // %1 is the directory tree made above, %2 the port and %3 the share. %m has no digit, so arg()
    // leaves it for smbd, which puts in the client's name.
    file.write(QStringLiteral("[global]\n\tworkgroup = VELMOTEST\n\tnetbios name = VELMOTEST\n\tsecurity = user\n"
                              "\tpassdb backend = tdbsam\n\tinterfaces = 127.0.0.1\n\tbind interfaces only = yes\n"
                              "\tsmb ports = %2\n\tstate directory = %1/state\n\tlock directory = %1/lock\n"
                              "\tcache directory = %1/cache\n\tpid directory = %1/run\n\tprivate dir = %1/private\n"
                              "\tncalrpc dir = %1/run/ncalrpc\n\tlog file = %1/log/log.%m\n\tload printers = no\n"
                              "\tprinting = bsd\n\tprintcap name = /dev/null\n\tdisable spoolss = yes\n\n"
                              "[Shared]\n\tpath = %3\n\tread only = no\n")
                   .arg(var)
                   .arg(m_smbPort)
                   .arg(shared)
                   .toUtf8());
    file.close();

    // The scripts below put this path between single quotes, so it may contain blanks but no
    // single quote.
    const QByteArray c = conf.toUtf8();
    // Each wrapper adds the configuration to the call, which keeps the machine's own Samba setup
    // out of it. "$@" hands on the arguments unchanged, and exec leaves input and exit status to
    // the real program.
    writeExecutable(QStringLiteral("/opt/local/bin/pdbedit"), "exec /usr/bin/pdbedit --configfile='" + c + "' \"$@\"\n");
    writeExecutable(QStringLiteral("/opt/local/bin/smbpasswd"), "exec /usr/bin/smbpasswd -c '" + c + "' \"$@\"\n");
    writeExecutable(QStringLiteral("/opt/local/bin/smbclient"), "exec /usr/bin/smbclient --configfile='" + c + "' \"$@\"\n");
    // testparm takes its configuration as a plain argument, so the script first looks for one.
    // "testparm -s" gets this host's file appended, while "testparm -s other.conf" is passed on as
    // it is.
    writeExecutable(QStringLiteral("/opt/local/bin/testparm"),
                    "for a in \"$@\"; do case \"$a\" in -*) ;; *) exec /usr/bin/testparm \"$@\";; esac; done\n"
                    "exec /usr/bin/testparm \"$@\" '" + c + "'\n");
    // The account database made before any smbd starts, as the Samba package's installation makes it
    // (see standins/make-samba-image.sh for why).
    execute(at(QStringLiteral("/opt/local/bin/pdbedit")), {QStringLiteral("-L")});
    QDir().mkpath(at(QStringLiteral("/opt/local/sbin")));
    QFile::link(QStringLiteral("/usr/sbin/smbd"), at(QStringLiteral("/opt/local/sbin/smbd")));
    QDir().mkpath(at(QStringLiteral("/Library/LaunchDaemons")));
    QFile job(at(QStringLiteral("/Library/LaunchDaemons/org.samba.smbd.plist")));
    job.open(QIODevice::WriteOnly);
    // -F keeps smbd in the foreground, so the process the job starts is the daemon itself. The
    // program is named by its path on the Mac, the configuration by its full path including the
    // root.
    job.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>Label</key><string>org.samba.smbd</string><key>ProgramArguments</key><array>"
              "<string>/opt/local/sbin/smbd</string><string>-F</string><string>--no-process-group</string>"
              "<string>--configfile=" + c + "</string></array></dict></plist>\n");
    job.close();

    // Only this host's accounts: the records whose name begins with the prefix.
    const QString dscacheutil = at(QStringLiteral("/usr/bin/dscacheutil"));
    // Renamed before the new script is written, which would otherwise overwrite it. The script
    // finds the original beside itself through "$0-all".
    QFile::rename(dscacheutil, dscacheutil + QStringLiteral("-all"));
    // An empty RS makes awk read blocks separated by blank lines, one per account, and ORS puts
    // the blank line back. A block is kept if "name: " and the prefix stand at its very start, so
    // a match further down does not count.
    writeExecutable(QStringLiteral("/usr/bin/dscacheutil"),
                    "\"$0-all\" \"$@\" | /usr/bin/awk -v p='name: " + m_prefix.toUtf8()
                        + "' 'BEGIN { RS = \"\"; ORS = \"\\n\\n\" } index($0, p) == 1'\n");

    m_previousRoot = qgetenv("VELMO_ROOT");
    m_previousLog = qgetenv("VELMO_LOG");
    qputenv("VELMO_ROOT", root().toUtf8());
    qputenv("VELMO_LOG", logFile().toUtf8());
}

UsersHost::~UsersHost()
{
    execute(QStringLiteral("/bin/bash"), {QStringLiteral(VELMO_SOURCE_DIR "/standins/stop-host-root.sh"), root()});
    qputenv("VELMO_ROOT", m_previousRoot);
    qputenv("VELMO_LOG", m_previousLog);
    // qgetenv() gives an empty value for an unset variable too, and qputenv() would leave that one
    // defined. It is removed here so that programs started later do not see an empty root.
    if (m_previousRoot.isEmpty())
        qunsetenv("VELMO_ROOT");
    if (m_previousLog.isEmpty())
        qunsetenv("VELMO_LOG");
}

QString UsersHost::logFile() const
{
    return at(QStringLiteral("/velmo.log"));
}

QString UsersHost::logText() const
{
    QFile file(logFile());
    // A log that does not exist yet reads as empty text, so a test for something missing from it
    // should also check that the log has content.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void UsersHost::writeExecutable(const QString& macPath, const QByteArray& text) const
{
    // Drops the last part of the path to get the directory: /opt/local/bin/pdbedit gives
    // /opt/local/bin within the root.
    QDir().mkpath(at(macPath).section(u'/', 0, -2));
    QFile file(at(macPath));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write("#!/bin/sh\n" + text);
    file.close();
    file.setPermissions(QFileDevice::Permissions(0x7755));
}

// Runs a program of the host root with the given input and extra NAME=value settings. Error output
// is merged into the text returned, and a crash gives status -1.
HostRun UsersHost::run(const QString& macProgram, const QStringList& args, const QByteArray& input,
                       const QStringList& environment) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The name ends at the first equals sign and the rest is the value, so a password such as a=b
    // arrives whole.
    for (const QString& setting : environment)
        env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(at(macProgram), args);
    HostRun result;
    if (!process.waitForStarted())
        return result;
    process.write(input);
    // Signals the end of input. A program that reads until then would otherwise wait for the full
    // minute.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAll());
    return result;
}

void UsersHost::addSambaUser(const QString& name, const QString& password) const
{
    // pdbedit -t reads the password and its repetition from standard input, hence the same line
    // twice below.
    const QByteArray line = password.toUtf8() + '\n';
    run(QStringLiteral("/opt/local/bin/pdbedit"), {QStringLiteral("-a"), QStringLiteral("-t"), QStringLiteral("-u"), name},
        line + line);
}

void UsersHost::setSambaFullName(const QString& name, const QString& fullName) const
{
    run(QStringLiteral("/opt/local/bin/pdbedit"), {QStringLiteral("-u"), name, QStringLiteral("-f"), fullName});
}

void UsersHost::removeSambaUser(const QString& name) const
{
    run(QStringLiteral("/opt/local/bin/pdbedit"), {QStringLiteral("-x"), QStringLiteral("-u"), name});
}

QByteArray UsersHost::storedHash(const QString& name) const
{
    const HostRun shown =
        run(QStringLiteral("/opt/local/bin/pdbedit"), {QStringLiteral("-w"), QStringLiteral("-u"), name});
    // -w prints the smbpasswd format, name:uid:LM hash:NT hash and more, so index 3 is the NT
    // hash. An unknown user gives an empty result.
    const QStringList fields = shown.out.trimmed().split(u':');
    return shown.status == 0 && fields.size() > 3 ? fields[3].toLatin1() : QByteArray();
}

QStringList UsersHost::sambaUserNames() const
{
    QStringList names;
    // Account lines have the form name:uid:full name. Lines without a colon, such as the empty one
    // after the last line break, are skipped.
    for (const QString& line : run(QStringLiteral("/opt/local/bin/pdbedit"), {QStringLiteral("-L")}).out.split(u'\n'))
        if (line.contains(u':'))
            names << line.section(u':', 0, 0);
    names.sort();
    return names;
}

bool UsersHost::startSmbd() const
{
    const QString job = QStringLiteral("/Library/LaunchDaemons/org.samba.smbd.plist");
    if (run(QStringLiteral("/bin/launchctl"), {QStringLiteral("load"), QStringLiteral("-w"), job}).status != 0
        || run(QStringLiteral("/bin/launchctl"), {QStringLiteral("start"), QStringLiteral("org.samba.smbd")}).status != 0)
        return false;
    // The start command can return before smbd accepts connections, so the share list is requested
    // until it names the share. The pauses alone allow ten seconds.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const HostRun listed = run(QStringLiteral("/opt/local/bin/smbclient"),
                                   {QStringLiteral("-L"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                                    QString::number(m_smbPort), QStringLiteral("-N")});
        if (listed.out.contains(QStringLiteral("Shared")))
            return true;
        QThread::msleep(100);
    }
    return false;
}

bool UsersHost::logsIn(const QString& user, const QString& password) const
{
    // smbclient takes the password from PASSWD, so blanks and quotes reach it untouched and it
    // stays off the command line. Listing the share also tests access to it. A server that is not
    // running gives false as well.
    const HostRun listed = run(QStringLiteral("/opt/local/bin/smbclient"),
                               {QStringLiteral("//127.0.0.1/Shared"), QStringLiteral("-p"), QString::number(m_smbPort),
                                QStringLiteral("-U"), user, QStringLiteral("-c"), QStringLiteral("ls")},
                               {}, {QStringLiteral("PASSWD=") + password});
    return listed.status == 0;
}

QStringList UsersHost::temporaryUserLists() const
{
    // Hidden is needed to include names that begin with a dot.
    return QDir(at(QStringLiteral("/private/tmp"))).entryList({QStringLiteral("*.userlist.*")}, QDir::Files | QDir::Hidden);
}

TestAccount::TestAccount(const QString& name, const QString& fullName, const QString& home, const QStringList& groups)
    : m_name(name)
{
    // -M creates no home directory, so the path is merely recorded and need not exist. -N makes no
    // group named after the user.
    QStringList args{QStringLiteral("-M"), QStringLiteral("-N"), QStringLiteral("-s"), QStringLiteral("/usr/sbin/nologin"),
                     QStringLiteral("-d"), home};
    // A null name leaves the option out, as a plain useradd would. An empty but non-null one would
    // be passed on.
    if (!fullName.isNull())
        args << QStringLiteral("-c") << fullName;
    if (!groups.isEmpty())
        args << QStringLiteral("-G") << groups.join(u',');
    m_made = execute(QStringLiteral("/usr/sbin/useradd"), args << name);
}

TestAccount::~TestAccount()
{
    // If useradd failed, perhaps because the name was taken, the existing account is not this
    // object's to delete.
    if (m_made)
        execute(QStringLiteral("/usr/sbin/userdel"), {m_name});
}

TestGroups::TestGroups(const QString& prefix, int count)
{
    for (int i = 0; i < count; ++i) {
        const QString name = prefix + QStringLiteral("g%1").arg(i);
        // Only groups really created are remembered, so names() can be shorter than count and the
        // destructor leaves others alone.
        if (execute(QStringLiteral("/usr/sbin/groupadd"), {name}))
            m_names << name;
    }
}

TestGroups::~TestGroups()
{
    for (const QString& name : m_names)
        execute(QStringLiteral("/usr/sbin/groupdel"), {name});
}

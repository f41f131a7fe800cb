#include "tool_host.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <unistd.h>

namespace {

// Appends one record to a recorder file: a record separator, then each argument ended by a NUL.
const char* const kRecordArguments =
    "record() { f=\"$VELMO_ROOT/recorded-$1\"; shift; printf '\\036' >> \"$f\"; "
    "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$f\"; done; }\n";

} // namespace

QString ToolHost::tool()
{
    return QStringLiteral(VELMO_BUNDLE_DIR "/Contents/Resources/Velmo_wrapper/Velmo_wrapper");
}

ToolHost::ToolHost()
{
    for (const char* p : {"/bin/sh", "/bin/rm", "/bin/cp", "/bin/ls", "/bin/rmdir", "/usr/bin/id", "/usr/bin/wc",
                          "/usr/bin/tr", "/usr/bin/sed"})
        link(QString::fromLatin1(p), QString::fromLatin1(p));

    // Samba lives wholly in the test's folder.
    const QString samba = m_dir.filePath(QStringLiteral("samba"));
    for (const char* sub : {"private", "lock", "state", "cache", "pid", "ncalrpc"})
        QDir().mkpath(samba + u'/' + QLatin1String(sub));
    QFile conf(smbConf());
    conf.open(QIODevice::WriteOnly);
    conf.write(QStringLiteral("[global]\n  workgroup = VELMOTEST\n  netbios name = VELMOTEST\n"
                              "  passdb backend = tdbsam:%1/private/passdb.tdb\n  private dir = %1/private\n"
                              "  lock directory = %1/lock\n  state directory = %1/state\n"
                              "  cache directory = %1/cache\n  pid directory = %1/pid\n  ncalrpc dir = %1/ncalrpc\n"
                              "  log file = %1/log.%m\n").arg(samba).toUtf8());
    conf.close();
    script(QStringLiteral("/opt/local/bin/smbpasswd"),
           QByteArray(kRecordArguments) + "record smbpasswd \"$@\"\nexec /usr/bin/smbpasswd -c '" + smbConf().toUtf8()
               + "' \"$@\"\n");
    script(QStringLiteral("/opt/local/bin/pdbedit"),
           "exec /usr/bin/pdbedit --configfile='" + smbConf().toUtf8() + "' \"$@\"\n");

    // Recorders of the programs the stand-ins provide.
    script(QStringLiteral("/bin/launchctl"),
           QByteArray(kRecordArguments) + "record launchctl \"$@\"\necho \"launchctl $*\"\n"
               "[ -f \"$VELMO_ROOT/launchctl-status\" ] && exit \"$(cat \"$VELMO_ROOT/launchctl-status\")\"\nexit 0\n");
    script(QStringLiteral("/usr/sbin/installer"),
           QByteArray(kRecordArguments) + "record installer \"$@\"\n"
               "if [ -f \"$VELMO_ROOT/installer-output\" ]; then . \"$VELMO_ROOT/installer-output\"; exit 0; fi\n"
               "echo 'installer:PHASE:Preparing'\necho 'installer:%50.0'\necho 'installer:STATUS:Installing'\n"
               "echo 'installer: The install was successful.'\n");
    script(QStringLiteral("/usr/sbin/pkgutil"),
           QByteArray(kRecordArguments) + "record pkgutil \"$@\"\n"
               "receipt=\"$VELMO_ROOT/receipts/$2\"\n"
               "case \"$1\" in\n"
               "  --files) [ -f \"$receipt\" ] || { echo \"No receipt for '$2' found at '/'.\" >&2; exit 1; }; cat \"$receipt\";;\n"
               "  --forget) [ -f \"$receipt\" ] || exit 1; rm -f \"$receipt\"; echo \"Forgot package '$2' on '/'.\";;\n"
               "esac\n");
}

void ToolHost::link(const QString& systemPath, const QString& target) const
{
    const QString at = path(systemPath);
    QDir().mkpath(QFileInfo(at).path());
    QFile::link(target, at);
}

void ToolHost::script(const QString& systemPath, const QByteArray& text) const
{
    writeFile(systemPath, "#!/bin/sh\n" + text);
    QFile::setPermissions(path(systemPath), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

void ToolHost::writeFile(const QString& systemPath, const QByteArray& content) const
{
    const QString at = path(systemPath);
    QDir().mkpath(QFileInfo(at).path());
    QFile file(at);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

ToolRun ToolHost::run(const QStringList& args, const QByteArray& input) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELMO_ROOT"), root());
    environment.insert(QStringLiteral("VELMO_LOG"), logFile());
    process.setProcessEnvironment(environment);
    process.start(tool(), args);
    ToolRun result;
    if (!process.waitForStarted())
        return result;
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(120000);
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QStringList ToolHost::logLines() const
{
    QFile file(logFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QList<QStringList> ToolHost::recordedRuns(const QString& program) const
{
    QFile file(root() + QStringLiteral("/recorded-") + program);
    QList<QStringList> runs;
    if (!file.open(QIODevice::ReadOnly))
        return runs;
    QList<QByteArray> records = file.readAll().split('\x1e');
    records.removeFirst();
    for (const QByteArray& record : records) {
        QStringList args;
        QList<QByteArray> pieces = record.split('\0');
        pieces.removeLast(); // every argument ends with a NUL
        for (const QByteArray& piece : pieces)
            args.append(QString::fromUtf8(piece));
        runs.append(args);
    }
    return runs;
}

UnixAccount::UnixAccount()
{
    m_name = QStringLiteral("vt%1x%2").arg(::getpid()).arg(QRandomGenerator::global()->bounded(100000));
    if (::geteuid() != 0)
        return;
    m_made = QProcess::execute(QStringLiteral("/usr/sbin/useradd"),
                               {QStringLiteral("-M"), QStringLiteral("-N"), QStringLiteral("-s"),
                                QStringLiteral("/usr/sbin/nologin"), m_name}) == 0;
}

UnixAccount::~UnixAccount()
{
    if (m_made)
        QProcess::execute(QStringLiteral("/usr/sbin/userdel"), {m_name});
}

QByteArray ntHash(const QString& password)
{
    QByteArray utf16;
    for (QChar c : password) {
        utf16.append(char(c.unicode() & 0xff));
        utf16.append(char(c.unicode() >> 8));
    }
    return QCryptographicHash::hash(utf16, QCryptographicHash::Md4).toHex().toUpper();
}

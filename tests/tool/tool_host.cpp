/*
 * Gives a test a host root of its own, runs the tool against it and reads back what the tool did.
 * The constructor lays out the tree, gives Samba a configuration inside the test's folder and,
 * when asked, swaps some system programs for recorders. The run methods all end in runProgram,
 * which points the tool at the tree and its log through the environment. The tree is the shared
 * state: files are put there before a run, and logLines and recordedRuns read what runs left
 * there. UnixAccount is separate and makes a real account on the machine for as long as the object
 * lives.
 */
#include "tool_host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// The order matters: the layout script makes the tree, the scripts below are written into it, and
// the recorders come last because they replace programs the layout may have put there.
ToolHost::ToolHost(Programs programs)
{
    QProcess layout;
    // Errors of the layout script show up in the test's own output, which helps when later steps
    // fail for want of the tree.
    layout.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    layout.start(QStringLiteral("/bin/bash"),
                 {QStringLiteral(VELMO_SOURCE_DIR "/standins/make-host-root.sh"), QStringLiteral("--standins"),
                  QStringLiteral(VELMO_BUILD_DIR "/standins"), root()});
    layout.waitForFinished(60000);

    // Samba lives wholly in the test's folder.
    const QString samba = m_dir.filePath(QStringLiteral("samba"));
    for (const char* sub : {"private", "lock", "state", "cache", "pid", "ncalrpc"})
        QDir().mkpath(samba + u'/' + QLatin1String(sub));
    QFile conf(smbConf());
    conf.open(QIODevice::WriteOnly);
    // One arg() call fills every %1 with the samba folder. The %m stays for Samba to read, since
    // Qt takes only a % followed by a number as a place marker.
    conf.write(QStringLiteral("[global]\n  workgroup = VELMOTEST\n  netbios name = VELMOTEST\n"
                              "  passdb backend = tdbsam:%1/private/passdb.tdb\n  private dir = %1/private\n"
                              "  lock directory = %1/lock\n  state directory = %1/state\n"
                              "  cache directory = %1/cache\n  pid directory = %1/pid\n  ncalrpc dir = %1/ncalrpc\n"
                              "  log file = %1/log.%m\n").arg(samba).toUtf8());
    conf.close();
    // This records its arguments and then runs the machine's real smbpasswd, so a test can check
    // both the call and its effect. The -c keeps it to the test's own configuration.
    script(QStringLiteral("/opt/local/bin/smbpasswd"),
           QByteArray(kRecordArguments) + "record smbpasswd \"$@\"\nexec /usr/bin/smbpasswd -c '" + smbConf().toUtf8()
               + "' \"$@\"\n");
    script(QStringLiteral("/opt/local/bin/pdbedit"),
           "exec /usr/bin/pdbedit --configfile='" + smbConf().toUtf8() + "' \"$@\"\n");

    if (programs == Programs::Recorders)
        installRecorders();
}

// The stop script runs in the destructor's body, before the members are destroyed, so m_dir still
// exists when it is given the root.
ToolHost::~ToolHost()
{
    QProcess::execute(QStringLiteral("/bin/bash"), {QStringLiteral(VELMO_SOURCE_DIR "/standins/stop-host-root.sh"), root()});
}

void ToolHost::installRecorders() const
{
    // Opening a file for writing follows a link, so the old entries go first. The recorders then
    // become files of their own instead of overwriting what a link leads to.
    for (const char* program : {"/bin/launchctl", "/usr/sbin/installer", "/usr/sbin/pkgutil"})
        QFile::remove(path(QString::fromLatin1(program)));
    script(QStringLiteral("/bin/launchctl"),
           QByteArray(kRecordArguments) + "record launchctl \"$@\"\necho \"launchctl $*\"\n");
    script(QStringLiteral("/usr/sbin/installer"),
           QByteArray(kRecordArguments) + "record installer \"$@\"\necho 'installer: The install was successful.'\n");
    script(QStringLiteral("/usr/sbin/pkgutil"), QByteArray(kRecordArguments) + "record pkgutil \"$@\"\n");
}

// `folder` is a system path, but the returned path is the real one under the host root, ready for
// the tool's command line. The identifier goes into the XML unescaped, so it must hold no "&" or
// "<".
QString ToolHost::makePackage(const QString& folder, const QString& identifier,
                              const QList<QPair<QString, QByteArray>>& payload) const
{
    const QString package = folder + u'/' + identifier + QStringLiteral(".pkg");
    writeFile(package + QStringLiteral("/Contents/Info.plist"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>Identifier</key><string>" + identifier.toUtf8() + "</string>"
              "<key>Version</key><string>1.0</string><key>Title</key><string>" + identifier.toUtf8() + "</string>"
              "</dict></plist>\n");
    // Made here so that the folder exists even when the payload is empty.
    QDir().mkpath(path(package + QStringLiteral("/Contents/Payload")));
    for (const auto& [file, content] : payload)
        writeFile(package + QStringLiteral("/Contents/Payload/") + file, content);
    return path(package);
}

void ToolHost::script(const QString& systemPath, const QByteArray& text) const
{
    writeFile(systemPath, "#!/bin/sh\n" + text);
    // The permissions add up to 0755: the owner may write, and everyone may read and run the
    // script.
    QFile::setPermissions(path(systemPath), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

// Missing parent folders are made and an existing file is cut to the new content. The QFile closes
// as it goes out of scope, so the bytes are written out when this returns.
void ToolHost::writeFile(const QString& systemPath, const QByteArray& content) const
{
    const QString at = path(systemPath);
    QDir().mkpath(QFileInfo(at).path());
    QFile file(at);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

void ToolHost::writeReceipt(const QString& identifier, const QStringList& files) const
{
    QByteArray entries;
    // Escaping keeps the receipt well formed: a file named "a&b" is written as "a&amp;b".
    for (const QString& file : files)
        entries += "<string>" + file.toHtmlEscaped().toUtf8() + "</string>";
    writeFile(QStringLiteral("/private/var/db/receipts/") + identifier + QStringLiteral(".plist"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>PackageIdentifier</key><string>" + identifier.toUtf8() + "</string>"
              "<key>InstallPrefixPath</key><string>/</string>"
              "<key>Files</key><array>" + entries + "</array></dict></plist>\n");
}

ToolRun ToolHost::run(const QStringList& args, const QByteArray& input) const
{
    return runProgram(tool(), {}, args, input);
}

ToolRun ToolHost::runWith(const QList<QPair<QString, QString>>& environment, const QStringList& args,
                          const QByteArray& input) const
{
    return runProgram(tool(), environment, args, input);
}

QString ToolHost::seamTool()
{
    return QStringLiteral(VELMO_SEAM_TOOL);
}

ToolRun ToolHost::runWithSeam(const QByteArray& seam, const QStringList& args,
                              const QList<QPair<QString, QString>>& environment) const
{
    const QString script = m_dir.filePath(QStringLiteral("seam.sh"));
    QFile file(script);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n" + seam);
    // Closed before the run so that its text is written out, and because Linux refuses to execute
    // a file that is still open for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QList<QPair<QString, QString>> withSeam = environment;
    // Added last, so it wins over an entry of the same name from the caller.
    withSeam.append({QStringLiteral("VELMO_TOOL_SEAM"), script});
    return runProgram(seamTool(), withSeam, args, {});
}

ToolRun ToolHost::runProgram(const QString& program, const QList<QPair<QString, QString>>& environment,
                             const QStringList& args, const QByteArray& input) const
{
    QProcess process;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert(QStringLiteral("VELMO_ROOT"), root());
    variables.insert(QStringLiteral("VELMO_LOG"), logFile());
    // These go in after VELMO_ROOT and VELMO_LOG, so a test may override either.
    for (const auto& [name, value] : environment)
        variables.insert(name, value);
    process.setProcessEnvironment(variables);
    process.start(program, args);
    ToolRun result;
    if (!process.waitForStarted())
        return result;
    if (!input.isEmpty())
        process.write(input);
    // Closing the input gives the tool an end of file, so it doesn't wait for more when it reads
    // its standard input.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    // A tool ended by a signal gives -1, which can't be mistaken for an exit status of its own.
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QByteArray ToolHost::storedHash(const QString& user) const
{
    QProcess pdbedit;
    pdbedit.start(QStringLiteral("/usr/bin/pdbedit"),
                  {QStringLiteral("--configfile=") + smbConf(), QStringLiteral("-w"), QStringLiteral("-u"), user});
    pdbedit.waitForFinished();
    const QList<QByteArray> fields = pdbedit.readAllStandardOutput().trimmed().split(':');
    // The -w output separates its fields with colons, and the fourth is the NT hash. Fewer fields,
    // as for an unknown user, give an empty result.
    return fields.size() > 3 ? fields[3] : QByteArray();
}

QStringList ToolHost::logLines() const
{
    QFile file(logFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // The log's closing line end leaves an empty last piece: "a\nb\n" splits into "a", "b" and "",
    // and the last is dropped.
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
    // Each record starts with the byte 0x1e (octal 036 in the recorder), so the piece before the
    // first one is empty and is removed. Arguments "load" and "x" are stored as 0x1e, "load", NUL,
    // "x", NUL.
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
    // The process id and a random number keep tests that run side by side from choosing the same
    // name. The name is set even when no account gets made.
    m_name = QStringLiteral("vt%1x%2").arg(::getpid()).arg(QRandomGenerator::global()->bounded(100000));
    if (::geteuid() != 0)
        return;
    m_made = QProcess::execute(QStringLiteral("/usr/sbin/useradd"),
                               {QStringLiteral("-M"), QStringLiteral("-N"), QStringLiteral("-s"),
                                QStringLiteral("/usr/sbin/nologin"), m_name}) == 0;
}

UnixAccount::~UnixAccount()
{
    // An account is deleted only if this object made it, so a name that useradd turned down is
    // left alone.
    if (m_made)
        QProcess::execute(QStringLiteral("/usr/sbin/userdel"), {m_name});
}

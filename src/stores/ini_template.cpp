// The template mode of the INI model: a small default smb.conf for this machine, built in.

#include "stores/ini_file.h"

#include "platform/host_root.h"
#include "platform/shell.h"
#include "platform/special_folder.h"
#include "platform/system_log.h"
#include "platform/text.h"
#include "stores/store_errors.h"

#include <QFile>
#include <QFileInfo>

namespace stores {

using namespace platform;

namespace {

// The machine's name as /bin/hostname prints it, up to its first "."; "MYMAC" when it prints nothing.
QString templateHostName()
{
    const ShellResult hostname = runProgram(hostPath(QStringLiteral("/bin/hostname")), {});
    // A failure's output is a complaint, not a name.
    const QString output = hostname.exitCode == 0 ? hostname.output : QString();
    const int dot = text::find(output, QStringLiteral("."));
    const QString host = dot > 0 ? text::left(output, dot - 1) : output;
    return host.isEmpty() ? QStringLiteral("MYMAC") : host;
}

} // namespace

void classINI_FILE::LoadSource()
{
    const QString host = templateHostName();
    fullSource = QStringList{
        QStringLiteral("[global]"),
        QStringLiteral("workgroup = WORKGROUP"),
        QStringLiteral("server string = ") + host,
        QStringLiteral("netbios name = ") + host,
        QStringLiteral("map to guest = Bad User"),
        QStringLiteral("security = user"),
        QStringLiteral("guest account = nobody"),
        QStringLiteral("log file = /usr/local/samba/var/log.%m"),
        QStringLiteral("max log size = 50"),
        QStringLiteral("dns proxy = no"),
        QStringLiteral("domain master = no"),
        QStringLiteral("local master = yes"),
        QStringLiteral("preferred master = yes"),
        QStringLiteral(";   hosts allow = 192.168.1. 192.168.2. 127."),
        QStringLiteral(";   socket_options = TCP_NODELAY IPTOS_LOWDELAY"),
    }.join(u'\n');

    INI_Data = newDictionary(KeyCase::AsciiOnly);
    Clear();

    // The text passes through a file of its own; it is created afresh (never through whatever
    // stands at that name) and removed once read, also when reading fails.
    const QString path = SpecialFolder::temporary().child(QStringLiteral("smbconf.temp")).path();
    QFile file(path);
    if ((file.exists() || QFileInfo(path).isSymLink()) && !file.remove())
        throw FileError(QStringLiteral("Cannot delete the file"), path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw FileError(QStringLiteral("Cannot create the file"), path);
    struct RemoveWhenDone {
        QFile& file;
        ~RemoveWhenDone()
        {
            file.close();
            if (file.exists() && !file.remove())
                systemLog(kLogWarning, QStringLiteral("Can't remove the temporary file: ") + file.fileName());
        }
    } removeWhenDone{file};

    const QByteArray bytes = fullSource.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw FileError(QStringLiteral("Cannot write the file"), path);
    file.close();
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot open the file for reading"), path);
    const QByteArray written = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Cannot read the file"), path);
    readText(QString::fromUtf8(written));
}

} // namespace stores

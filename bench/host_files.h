#pragma once
// Files the benchmarks lay into their host roots: any file, and Samba's testparm in the program's
// layout, which reads the given smb.conf unless the caller names a file.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

inline void writeFile(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFile::ExeOwner);
}

inline void writeTestparm(const QString& root, const QString& smbConf)
{
    writeFile(root + "/opt/local/bin/testparm",
              "#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in -*) ;; *) exec /usr/bin/testparm \"$@\";; esac; done\n"
              "exec /usr/bin/testparm \"$@\" '" + smbConf.toUtf8() + "'\n",
              true);
}

#pragma once
// A host root for one test: the ordinary tools the configuration code names (hostname, which, mktemp,
// cp), /private/tmp, and /opt/local/bin/testparm as a wrapper of the real testparm that reads the host
// root's /opt/local/etc/samba3/smb.conf unless it is given a file. VELMO_ROOT points at it while the
// object lives.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class SambaHostRoot {
public:
    SambaHostRoot();
    ~SambaHostRoot();

    QString root() const { return m_dir.path(); }
    // The host root's smb.conf (it does not exist until written).
    QString smbConf() const;
    void writeSmbConf(const QByteArray& text) const;
    QByteArray readSmbConf() const;
    // /bin/hostname prints this name instead of the machine's.
    void setHostName(const QByteArray& name) const;
    // Removes testparm, as on a machine without Samba.
    void removeTestparm() const;
    // testparm in the Samba 3 form: the catalogue with scope flags, the configuration printed from the
    // fixtures (naming this root's smb.conf), "Unable to open configuration file" when smb.conf is
    // missing; a named file is read by the real testparm.
    void useSamba3Testparm() const;
    // testparm behind a script that notes each of its runs on /dev/null (Samba's defaults) and fails
    // the first `failures` of them; defaultsRuns() counts them.
    void noteDefaultsRuns(int failures = 0) const;
    qsizetype defaultsRuns() const;
    // The launchd job file of smbd in /Library/LaunchDaemons (its contents are not read).
    void writeSmbdJobFile() const;
    // A dscacheutil that reports these accounts, each with a home under /Users (the local user list).
    void addLocalUsers(const QStringList& names) const;

    static QString fixture(const QString& name);
    static QByteArray fixtureBytes(const QString& name);

private:
    QTemporaryDir m_dir;
    QByteArray m_previousRoot;
    bool m_hadRoot = false;
};

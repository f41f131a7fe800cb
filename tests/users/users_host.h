#pragma once
// A host root for the user window, laid out by the stand-ins' make-host-root.sh, with a whole Samba in
// it: smb.conf on a free loopback port, the real testparm, smbpasswd, pdbedit and smbclient behind
// wrappers that name it, smbd as /opt/local/sbin/smbd and its launchd job file. Its dscacheutil reports
// only the accounts whose names begin with the host's prefix, so the machine's own accounts stay out
// of the window. VELMO_ROOT and VELMO_LOG point at it while it lives; whatever it started ends with it.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct HostRun {
    int status = -1;
    QString out;
};

class UsersHost {
public:
    UsersHost();
    ~UsersHost();
    UsersHost(const UsersHost&) = delete;
    UsersHost& operator=(const UsersHost&) = delete;

    QString root() const { return m_dir.path(); }
    QString at(const QString& macPath) const { return root() + macPath; }
    // The names of the accounts a test makes begin with it.
    QString prefix() const { return m_prefix; }
    QString logFile() const;
    QString logText() const;

    // Runs a program of the root (a Mac path) with the given input and extra environment.
    HostRun run(const QString& macProgram, const QStringList& args, const QByteArray& input = {},
                const QStringList& environment = {}) const;

    // The passdb, through the root's pdbedit.
    void addSambaUser(const QString& name, const QString& password) const;
    void setSambaFullName(const QString& name, const QString& fullName) const;
    void removeSambaUser(const QString& name) const;
    QByteArray storedHash(const QString& name) const; // empty when Samba does not know the user
    QStringList sambaUserNames() const; // sorted

    // Starts smbd under the launchctl stand-in; true once it answers on its port.
    bool startSmbd() const;
    // Lists the share "Shared" as that user, the password given through smbclient's PASSWD variable.
    bool logsIn(const QString& user, const QString& password) const;

    // The user-list files left in the root's /private/tmp.
    QStringList temporaryUserLists() const;

private:
    void writeExecutable(const QString& macPath, const QByteArray& text) const;

    QTemporaryDir m_dir;
    QString m_prefix;
    int m_smbPort = 0;
    QByteArray m_previousRoot;
    QByteArray m_previousLog;
};

// A Unix account made for a test (home and full name as given, no home folder made) and removed with
// the object; a null full name gives none, as a plain useradd does. Groups are supplementary groups
// that must exist.
class TestAccount {
public:
    TestAccount(const QString& name, const QString& fullName, const QString& home, const QStringList& groups = {});
    ~TestAccount();
    TestAccount(const TestAccount&) = delete;
    TestAccount& operator=(const TestAccount&) = delete;
    QString name() const { return m_name; }
    bool made() const { return m_made; }

private:
    QString m_name;
    bool m_made = false;
};

// Groups made for a test, named prefix + "g" + number, removed with the object.
class TestGroups {
public:
    TestGroups(const QString& prefix, int count);
    ~TestGroups();
    TestGroups(const TestGroups&) = delete;
    TestGroups& operator=(const TestGroups&) = delete;
    QStringList names() const { return m_names; }

private:
    QStringList m_names;
};

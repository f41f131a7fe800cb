#pragma once
// A temporary host root for running Velmo_wrapper against real programs, laid out by the stand-ins'
// make-host-root.sh: links to the Unix tools, the stand-in launchctl, installer and pkgutil. Added to
// it: smbpasswd and pdbedit wrappers that point the real Samba tools at a private smb.conf (smbpasswd
// also records its arguments). Tests that must see exactly what a program was given replace
// launchctl, installer and pkgutil with recorders of their argument vectors.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct ToolRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

class ToolHost {
public:
    enum class Programs { StandIns, Recorders };
    explicit ToolHost(Programs programs = Programs::StandIns);
    // Ends whatever the root's jobs left running.
    ~ToolHost();

    QString root() const { return m_dir.filePath(QStringLiteral("root")); }
    QString path(const QString& systemPath) const { return root() + systemPath; }
    QString logFile() const { return m_dir.filePath(QStringLiteral("velmo.log")); }
    QString smbConf() const { return m_dir.filePath(QStringLiteral("samba/smb.conf")); }
    static QString tool();
    static QString seamTool();

    // Runs the tool with the arguments after its own path, the input written to its standard input.
    ToolRun run(const QStringList& args, const QByteArray& input = {}) const;
    // Runs the test build of the tool (test_seam.h), which runs `seam` (a shell script's text, given
    // the point's name as $1 and the host root as $VELMO_ROOT) at each point between a check and a use.
    ToolRun runWithSeam(const QByteArray& seam, const QStringList& args,
                        const QList<QPair<QString, QString>>& environment = {}) const;
    // Runs the tool with variables added to its environment.
    ToolRun runWith(const QList<QPair<QString, QString>>& environment, const QStringList& args,
                    const QByteArray& input = {}) const;

    // The NT hash Samba keeps for the user in this host's passdb, asked of pdbedit directly; empty
    // when Samba does not know the user.
    QByteArray storedHash(const QString& user) const;

    // The messages of the VELMO_LOG file, each with its level code in front.
    QStringList logLines() const;

    // The argument vector of the last run of a recorded program ("launchctl", "installer", "pkgutil",
    // "smbpasswd"), without the program itself; empty when it did not run.
    QList<QStringList> recordedRuns(const QString& program) const;

    // Writes a file (and its folders) under the host root.
    void writeFile(const QString& systemPath, const QByteArray& content) const;
    // Writes an executable shell script under the host root.
    void script(const QString& systemPath, const QByteArray& text) const;

    // Writes a receipt of the stand-in pkgutil's form straight, with whatever entries (paths relative
    // to "/") a hostile package could bring.
    void writeReceipt(const QString& identifier, const QStringList& files) const;

    // Makes a component package NAME.pkg of the stand-in installer's form in folder (a Mac path),
    // with the given payload files (paths relative to "/", each with its content); returns its real path.
    QString makePackage(const QString& folder, const QString& identifier,
                        const QList<QPair<QString, QByteArray>>& payload) const;

private:
    void installRecorders() const;
    ToolRun runProgram(const QString& program, const QList<QPair<QString, QString>>& environment,
                       const QStringList& args, const QByteArray& input) const;

    QTemporaryDir m_dir;
};

// A Unix account made for a test and removed with the object.
class UnixAccount {
public:
    UnixAccount();
    ~UnixAccount();
    QString name() const { return m_name; }
    bool made() const { return m_made; }

private:
    QString m_name;
    bool m_made = false;
};

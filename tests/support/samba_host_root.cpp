/*
 * Builds a disposable directory tree of links and generated shell scripts, and points VELMO_ROOT
 * at it from construction to destruction. The constructor lays out the tools and a testparm
 * wrapper; the other methods then add, replace or remove single files, so the last call to write a
 * path wins. That makes order matter for testparm: noteDefaultsRuns() wraps whichever script is in
 * place, and a useSamba3Testparm() after it would overwrite the counting.
 */
#include "samba_host_root.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace {

// Throws when the file cannot be opened or takes fewer bytes than given, so a test stops at its
// setup. An existing link at the path is followed, not replaced.
void writeFile(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error(("cannot write " + path).toStdString());
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
}

// Fails silently if the name exists; a target missing on the machine leaves a dangling link.
void link(const QString& target, const QString& at)
{
    QDir().mkpath(at.section(u'/', 0, -2));
    QFile::link(target, at);
}

} // namespace

SambaHostRoot::SambaHostRoot()
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    const QString r = root();
    link(QStringLiteral("/bin/hostname"), r + "/bin/hostname");
    link(QStringLiteral("/usr/bin/which"), r + "/usr/bin/which");
    link(QStringLiteral("/usr/bin/mktemp"), r + "/usr/bin/mktemp");
    link(QStringLiteral("/bin/cp"), r + "/bin/cp");
    // The environment probe's tools.
    link(QStringLiteral("/usr/bin/whoami"), r + "/usr/bin/whoami");
    link(QStringLiteral("/usr/bin/finger"), r + "/usr/bin/finger");
    link(QStringLiteral("/usr/bin/ls"), r + "/bin/ls");
    link(QStringLiteral("/usr/bin/ps"), r + "/bin/ps");
    QDir().mkpath(r + "/private/tmp");
    QDir().mkpath(r + "/opt/local/etc/samba3");
    // An argument without a leading dash counts as a file and leaves the command line as it is;
    // otherwise this root's smb.conf is appended. So "-s" becomes "-s
    // '<root>/opt/local/etc/samba3/smb.conf'", while "-sv /dev/null" passes unchanged.
    const QByteArray wrapper = "#!/bin/sh\n"
                               "# testparm of this host root: its own smb.conf unless a file is named.\n"
                               "for a in \"$@\"; do case \"$a\" in -*) ;; *) exec /usr/bin/testparm \"$@\";; esac; done\n"
                               "exec /usr/bin/testparm \"$@\" '"
        + smbConf().toUtf8() + "'\n";
    writeFile(r + "/opt/local/bin/testparm", wrapper, true);

    // Kept apart from the value, because qgetenv() returns empty for an unset variable too. The
    // variable changes last: a throw above skips the destructor, which could not restore it.
    m_hadRoot = qEnvironmentVariableIsSet("VELMO_ROOT");
    m_previousRoot = qgetenv("VELMO_ROOT");
    qputenv("VELMO_ROOT", r.toUtf8());
}

SambaHostRoot::~SambaHostRoot()
{
    if (m_hadRoot)
        qputenv("VELMO_ROOT", m_previousRoot);
    else
        qunsetenv("VELMO_ROOT");
}

void SambaHostRoot::setHostName(const QByteArray& name) const
{
    const QString hostname = root() + "/bin/hostname";
    // The constructor put a link here; writing through it would truncate the machine's own
    // hostname program.
    QFile::remove(hostname);
    writeFile(hostname, "#!/bin/sh\necho '" + name + "'\n", true);
}

QString SambaHostRoot::smbConf() const
{
    return root() + "/opt/local/etc/samba3/smb.conf";
}

void SambaHostRoot::writeSmbConf(const QByteArray& text) const
{
    writeFile(smbConf(), text);
}

QByteArray SambaHostRoot::readSmbConf() const
{
    QFile f(smbConf());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void SambaHostRoot::removeTestparm() const
{
    QFile::remove(root() + "/opt/local/bin/testparm");
}

void SambaHostRoot::useSamba3Testparm() const
{
    const QByteArray fixtures = fixture(QString()).toUtf8();
    const QByteArray conf = smbConf().toUtf8();
    // Only the first argument picks the output, and the catalogue needs no smb.conf. The fixtures
    // path ends in a slash, so show() just appends the file name.
    const QByteArray script =
        "#!/bin/sh\n"
        "for a in \"$@\"; do case \"$a\" in -*) ;; *) exec /usr/bin/testparm \"$@\";; esac; done\n"
        "show() { /bin/sed 's|/opt/local/etc/samba3/smb.conf|" + conf + "|' '" + fixtures + "'\"$1\"; }\n"
        "case \"$1\" in\n"
        "--show-all-parameters) show catalogue-samba3.txt ;;\n"
        "-s|-sv)\n"
        "  if [ ! -f '" + conf + "' ]; then\n"
        "    echo 'Load smb config files from " + conf + "'\n"
        "    echo 'Unable to open configuration file \"" + conf + "\"!' >&2\n"
        "    echo 'Error loading services.' >&2; exit 1\n"
        "  fi\n"
        "  if [ \"$1\" = -s ]; then show effective-samba3.txt; else show full-samba3.txt; fi ;;\n"
        "esac\n";
    writeFile(root() + "/opt/local/bin/testparm", script, true);
}

void SambaHostRoot::noteDefaultsRuns(int failures) const
{
    const QString testparm = root() + "/opt/local/bin/testparm";
    QFile::rename(testparm, testparm + ".noted");
    const QString runs = root() + "/defaults-runs";
    // The run is noted before it is counted: with failures = 2, counts 1 and 2 exit with 1 and the
    // third reaches the renamed testparm. With 0, none fails.
    writeFile(testparm,
              QString("#!/bin/sh\n"
                      "if [ \"$*\" = \"-sv /dev/null\" ]; then\n"
                      "  echo run >> '%1'\n"
                      "  [ $(wc -l < '%1') -le %2 ] && exit 1\n"
                      "fi\n"
                      "exec '%3.noted' \"$@\"\n")
                  .arg(runs)
                  .arg(failures)
                  .arg(testparm)
                  .toUtf8(),
              true);
}

qsizetype SambaHostRoot::defaultsRuns() const
{
    QFile runs(root() + "/defaults-runs");
    // Failed runs count too; no file yet means none.
    return runs.open(QIODevice::ReadOnly) ? runs.readAll().count('\n') : 0;
}

void SambaHostRoot::addLocalUsers(const QStringList& names) const
{
    // Each call replaces the whole list, so name every account at once.
    QByteArray records;
    for (const QString& name : names)
        records += "name: " + name.toUtf8() + "\ndir: /Users/" + name.toUtf8() + "\nshell: /bin/sh\n\n";
    writeFile(root() + "/records.txt", records);
    writeFile(root() + "/usr/bin/dscacheutil",
              "#!/bin/sh\n[ \"$1 $2\" = \"-q user\" ] || exit 1\nexec /bin/cat '" + root().toUtf8() + "/records.txt'\n",
              true);
}

QString SambaHostRoot::fixture(const QString& name)
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/sambaconfig/fixtures/") + name;
}

QByteArray SambaHostRoot::fixtureBytes(const QString& name)
{
    QFile f(fixture(name));
    // Throws, so a missing fixture is not mistaken for an empty one.
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("no fixture " + name).toStdString());
    return f.readAll();
}

void SambaHostRoot::writeSmbdJobFile() const
{
    writeFile(root() + "/Library/LaunchDaemons/org.samba.smbd.plist", "<plist version=\"1.0\"><dict/></plist>\n",
              false);
}

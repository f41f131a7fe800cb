/*
 * Builds a throwaway host root in a temporary directory, starts the application against it and
 * takes both down again. UninstallerTest::SetUp lays the root out by script, names it in
 * VELMO_ROOT, fills it through the bundle's tool and by writing files, and only then calls
 * startApplication, so the program meets a finished root. TearDown stops the application before
 * the root's jobs and clears the environment last. The query helpers look at the root's files, the
 * log or a program's output directly instead of asking the application.
 */
#include "uninstaller_host.h"

#include "app/startup.h"
#include "support/velmo_session.h"
#include "app/velmo.h"
#include "service/forced_quit.h"
#include "mainwindow/main_config.h"
#include "platform/message_dialog.h"
#include "platform/preferences_domain.h"
#include "platform/special_folder.h"
#include "platform/window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace uninstaller_test {

namespace {

const QString kBuild = QStringLiteral(VELMO_BUILD_DIR);
const QString kBundle = QStringLiteral(VELMO_BUNDLE_DIR);

// The child inherits this process's environment, which is how VELMO_ROOT reaches it. The exit code
// is dropped, so callers judge by the merged output or by the files left behind; a program that
// cannot start gives an empty result.
QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(120000);
    return process.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Drops the last path part, so "/a/b/c.txt" creates "/a/b"; opening a file does not create its
    // folders.
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// The job is a sleep of 86400 seconds, one day, in place of a Samba daemon. The label goes in
// unescaped and so must hold no XML markup characters.
QByteArray jobFile(const QString& label)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "\t<key>Label</key>\n\t<string>" + label.toUtf8() + "</string>\n"
           "\t<key>ProgramArguments</key>\n\t<array>\n\t\t<string>/bin/sleep</string>\n"
           "\t\t<string>86400</string>\n\t</array>\n</dict>\n</plist>\n";
}

} // namespace

void SheetApplication::startApplication()
{
    startSession(kBundle + QStringLiteral("/Contents/MacOS/Velmo"));
    markDonated();
    closeModalWindows();
    uninstallw::setShiftStateForTesting([] { return false; });

    app = startVelmo();
    app->raiseOpen();
    window = MainConfig::instance();
    // Changed only after raiseOpen returns: unscriptedAnswer reads it, and an earlier change would
    // answer the installation question with its action button.
    m_starting = false;
    messages.clear();
    explanations.clear();
}

// The stub is set through a static function, so it is replaced by an empty one here to keep it out
// of the next test.
void SheetApplication::stopApplication()
{
    uninstallw::setShiftStateForTesting({});
    endSession();
}

void UninstallerTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_root = m_dir.filePath(QStringLiteral("root"));
    QStringList layout = {kBuild + QStringLiteral("/standins/make-host-root.sh")};
    if (!macPortsList().isEmpty()) {
        const QString list = m_dir.filePath(QStringLiteral("ports.txt"));
        writeFile(list, macPortsList());
        layout << QStringLiteral("--macports") << list;
    }
    layout << m_root;
    run(QStringLiteral("bash"), layout);
    // Stands in for the script's exit code, which run does not report.
    ASSERT_TRUE(QFile::exists(at(QStringLiteral("/bin/launchctl"))));
    qputenv("VELMO_ROOT", m_root.toUtf8());
    qputenv("VELMO_LOG", m_dir.filePath(QStringLiteral("velmo.log")).toUtf8());
    closeWebService();
    // cacheFolder spells out the Velmo folder below this path, so the two must change together.
    qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());

    if (installsSamba()) {
        const QByteArray attached = run(at(QStringLiteral("/usr/bin/hdiutil")),
                                        {QStringLiteral("attach"), kBuild + QStringLiteral("/standins/samba3-3.6.25.dmg")});
        ASSERT_TRUE(QFile::exists(at(QStringLiteral("/Volumes/Samba3/samba3-3.6.25.mpkg")))) << attached.constData();
        const QByteArray installed = runTool({QStringLiteral("install"), at(QStringLiteral("/Volumes/Samba3/samba3-3.6.25.mpkg"))});
        ASSERT_TRUE(installed.contains("The install was successful.")) << installed.constData();
        writeFile(at(QStringLiteral("/opt/local/etc/samba3/smb.conf")), "[global]\n\tworkgroup = VELMO\n");
        // job is a Mac path: writeFile needs it mapped through at(), while the load command takes
        // it as it stands.
        for (const QString& label : {QStringLiteral("org.samba.smbd"), QStringLiteral("org.samba.nmbd")}) {
            const QString job = QStringLiteral("/Library/LaunchDaemons/") + label + QStringLiteral(".plist");
            writeFile(at(job), jobFile(label));
            runTool({QStringLiteral("load"), QStringLiteral("-w"), job});
            ASSERT_TRUE(jobLoaded(label));
        }
    } else {
        // No package receipts, but a Samba the window can read: without one the start-up would end
        // the program before any sheet could open.
        writeFile(at(QStringLiteral("/opt/local/bin/testparm")),
                  "#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in -*) ;; *) exec /usr/bin/testparm \"$@\";; esac; done\n"
                  "exec /usr/bin/testparm \"$@\" '" + at(QStringLiteral("/opt/local/etc/samba3/smb.conf")).toUtf8() + "'\n");
        // The script just written passes its arguments on unchanged if one of them is not an
        // option, and otherwise appends the root's smb.conf. A newly written file has no execute
        // bits, so it could not be started without these.
        QFile::setPermissions(at(QStringLiteral("/opt/local/bin/testparm")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        writeFile(at(QStringLiteral("/opt/local/etc/samba3/smb.conf")), "[global]\n\tworkgroup = VELMO\n");
        writeFile(at(QStringLiteral("/Library/LaunchDaemons/org.samba.smbd.plist")), jobFile(QStringLiteral("org.samba.smbd")));
    }
    for (const QString& name : {QStringLiteral("samba3-3.6.25.dmg"), QStringLiteral("samba3-old.dmg"),
                               QStringLiteral("other.dmg"), QStringLiteral(".samba3-x.dmg")})
        writeFile(cacheFolder() + u'/' + name, "image");
    QDir().mkpath(cacheFolder() + QStringLiteral("/samba3-dir.dmg"));

    startApplication();
}

// The variables are unset after the script has run, so that a later test does not inherit paths
// into a temporary directory that is gone by then.
void UninstallerTest::TearDown()
{
    stopApplication();
    run(QStringLiteral("bash"), {kBuild + QStringLiteral("/standins/stop-host-root.sh"), m_root});
    for (const char* name : {"VELMO_ROOT", "VELMO_LOG", "XDG_DATA_HOME"})
        qunsetenv(name);
}

QString UninstallerTest::cacheFolder() const
{
    return m_dir.filePath(QStringLiteral("data/Velmo"));
}

QByteArray UninstallerTest::runTool(const QStringList& arguments) const
{
    return run(kBundle + QStringLiteral("/Contents/Resources/Velmo_wrapper/Velmo_wrapper"), arguments);
}

// Does not go through run, which merges the error channel: an error message would then be counted
// as an entry.
QStringList UninstallerTest::receiptEntries(const QString& receipt) const
{
    QProcess pkgutil;
    pkgutil.start(at(QStringLiteral("/usr/sbin/pkgutil")), {QStringLiteral("--files"), receipt});
    pkgutil.waitForFinished();
    return QString::fromUtf8(pkgutil.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

bool UninstallerTest::receiptExists(const QString& receipt) const
{
    return QFile::exists(at(QStringLiteral("/private/var/db/receipts/") + receipt + QStringLiteral(".plist")));
}

bool UninstallerTest::jobLoaded(const QString& label) const
{
    return QFile::exists(at(QStringLiteral("/private/var/db/velmo-launchd/loaded/") + label + QStringLiteral(".plist")));
}

QStringList UninstallerTest::velmoLogLines() const
{
    QFile log(m_dir.filePath(QStringLiteral("velmo.log")));
    QStringList lines;
    if (!log.open(QIODevice::ReadOnly))
        return lines;
    // The prefix is 12 characters long, so "1001 Velmo: Done" becomes "Done"; lines from other
    // programs are skipped.
    for (const QString& line : QString::fromUtf8(log.readAll()).split(u'\n')) {
        if (line.startsWith(QLatin1String("1001 Velmo: ")))
            lines << line.mid(12);
    }
    return lines;
}

void UninstallerTest::replaceProgram(const QString& macPath, const QByteArray& script) const
{
    // If the program is a symbolic link, writing without removing it first would follow the link
    // and overwrite its target.
    QFile::remove(at(macPath));
    writeFile(at(macPath), script);
    QFile(at(macPath)).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup
                                      | QFile::ExeOther | QFile::ReadGroup | QFile::ReadOther);
}

// Calls the action directly instead of clicking, so the ForcedQuit exception does not have to pass
// through Qt's signal delivery. Any other exception goes on to the test framework.
bool SheetApplication::uninstall(uninstallw* sheet)
{
    try {
        sheet->PushButton1_Action();
    } catch (const ForcedQuit&) {
        return true;
    }
    return false;
}

} // namespace uninstaller_test

/*
 * Sets up a host root by running the installation steps in it: fetch the image's address,
 * download, attach, install, eject, then write smb.conf. The constructor gives up at a step whose
 * check fails and leaves m_ready false, so callers must ask ready() first. The other methods act
 * on that root through its programs, logs and web service, and the destructor stops the jobs
 * before it restores the environment.
 */
#include "samba_service_host.h"

#include "service/samba_status.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <pugixml.hpp>

namespace {

// m_had and m_previous use the same indexes, so a new variable needs both arrays and the loops
// enlarged.
const char* const kVariables[3] = {"VELMO_ROOT", "VELMO_SERVICE_URL", "VELMO_LOG"};
const char* const kLabels[2] = {"org.samba.smbd", "org.samba.nmbd"};

QString mountPointOf(const QString& plist)
{
    pugi::xml_document doc;
    if (!doc.load_string(plist.toUtf8().constData()))
        return {};
    // In a property list a key's value is its next sibling. Entries without a mount point are
    // passed over, and an empty string results when none has one.
    return QString::fromUtf8(
        doc.select_node("/plist/dict/array/dict/key[.='mount-point']/following-sibling::string[1]/text()").node().value());
}

} // namespace

SambaServiceHost::SambaServiceHost()
{
    // Saved before the first return, because the destructor restores all three in any case.
    // qgetenv gives the same empty value for unset and empty, hence m_had.
    for (int i = 0; i < 3; ++i) {
        m_had[i] = qEnvironmentVariableIsSet(kVariables[i]);
        m_previous[i] = qgetenv(kVariables[i]);
    }
    if (!m_root.laidOut() || !m_root.startWebService())
        return;
    qputenv("VELMO_ROOT", m_root.path().toUtf8());
    qputenv("VELMO_SERVICE_URL", m_root.serviceUrl().toUtf8());
    qputenv("VELMO_LOG", m_root.at("/private/var/log/velmo-tool.log").toUtf8());

    // The installer image, as the installer sheet installs it.
    const QString address = m_root.fetch("/Velmo/api.php?get=installURL&lang=eng");
    const QString image = m_root.at("/private/tmp/" + address.section('/', -1));
    if (!m_root.download(address, image))
        return;
    const CommandResult attached = m_root.run("/usr/bin/hdiutil", {"attach", "-plist", image});
    const QString volume = mountPointOf(attached.out);
    const QStringList packages = QDir(volume).entryList({"*.mpkg"}, QDir::AllEntries);
    if (packages.size() != 1)
        return;
    if (m_root.run("/usr/sbin/installer", {"-lang", "en", "-verboseR", "-pkg", volume + "/" + packages.first(),
                                           "-target", "/"}).exitCode != 0)
        return;
    m_root.run("/usr/bin/hdiutil", {"eject", volume});

    // The default configuration with a host name, as a first save writes it.
    const QString confAddress = m_root.fetch("/Velmo/api.php?get=defaultConfig&lang=eng");
    // fetch() takes a path, so the service URL is cut off the front of the full address.
    QString conf = m_root.fetch(confAddress.mid(m_root.serviceUrl().size()));
    conf.replace("***HOSTNAME***", "SERVICETEST");
    QFile smbConf(m_root.at("/opt/local/etc/samba3/smb.conf"));
    // The text is checked first, so a reply that is no configuration does not overwrite smb.conf.
    m_ready = conf.startsWith("[global]") && smbConf.open(QIODevice::WriteOnly) && smbConf.write(conf.toUtf8()) > 0;
}

SambaServiceHost::~SambaServiceHost()
{
    if (m_root.laidOut())
        stopJobs();
    for (int i = 0; i < 3; ++i) {
        if (m_had[i])
            qputenv(kVariables[i], m_previous[i]);
        else
            qunsetenv(kVariables[i]);
    }
}

void SambaServiceHost::placeJobFiles() const
{
    for (const char* label : kLabels) {
        const QString file = m_root.at(QStringLiteral("/Library/LaunchDaemons/") + label + ".plist");
        // With -f an HTTP error page is not saved as a job file.
        m_root.run("/usr/bin/curl", {"-sfo", file, m_root.serviceUrl() + "/Velmo/" + label + ".plist"});
        m_root.run("/usr/sbin/chown", {"root:wheel", file});
    }
}

void SambaServiceHost::removeJobFiles() const
{
    for (const char* label : kLabels)
        QFile::remove(m_root.at(QStringLiteral("/Library/LaunchDaemons/") + label + ".plist"));
}

void SambaServiceHost::switchWebService(const QString& switches) const
{
    m_root.fetch("/_control?" + switches);
}

QStringList SambaServiceHost::webServiceLog() const
{
    QFile log(m_root.at("/private/var/log/velmo-webservice.log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
}

QStringList SambaServiceHost::takeToolLog()
{
    QFile log(m_root.at("/private/var/log/velmo-tool.log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = log.readAll();
    const QByteArray fresh = all.mid(m_toolLogRead);
    // A byte offset: after 120 bytes read, a log of 170 bytes yields its last 50.
    m_toolLogRead = all.size();
    return QString::fromUtf8(fresh).split('\n', Qt::SkipEmptyParts);
}

int SambaServiceHost::runningSmbd() const
{
    return service::runningSambaDaemons();
}

bool SambaServiceHost::shareListed() const
{
    // The pauses alone add up to 10 seconds before the answer is false.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const CommandResult shares = m_root.run(
            "/opt/local/bin/smbclient", {"-L", "127.0.0.1", "-p", QString::number(m_root.smbPort()), "-N"});
        if (shares.out.contains("Shared"))
            return true;
        QThread::msleep(100);
    }
    return false;
}

void SambaServiceHost::stopJobs() const
{
    for (const char* label : kLabels) {
        m_root.run("/bin/launchctl", {"stop", label});
        // launchctl gets the Mac path, not the mapped one that the file operations use.
        m_root.run("/bin/launchctl", {"unload", QStringLiteral("/Library/LaunchDaemons/") + label + ".plist"});
    }
}

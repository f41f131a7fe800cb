#pragma once
// A host root with Samba installed from the stand-ins' installer image, the maker's web service
// running for it and the default smb.conf in place. While the object lives VELMO_ROOT,
// VELMO_SERVICE_URL and VELMO_LOG (the tool's log lines) point at it; everything it started, Samba's
// jobs and the web service, ends with it.

#include "standins/host_root_fixture.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class SambaServiceHost {
public:
    SambaServiceHost();
    ~SambaServiceHost();

    bool ready() const { return m_ready; }
    HostRoot& root() { return m_root; }
    const HostRoot& root() const { return m_root; }

    // The job files of org.samba.smbd and org.samba.nmbd, as the installer leaves them.
    void placeJobFiles() const;
    void removeJobFiles() const;
    // Switches of the web service ("not-found=smbd.plist"); "reset=1" restores its defaults.
    void switchWebService(const QString& switches) const;
    // The web service's request log, one line a request.
    QStringList webServiceLog() const;
    // The tool's log lines since the last call.
    QStringList takeToolLog();

    // Root processes whose program is this root's smbd.
    int runningSmbd() const;
    // smbclient lists the default configuration's share "Shared" on this root's Samba port.
    bool shareListed() const;
    // Stops and unloads the program's jobs, whatever state they are in.
    void stopJobs() const;

private:
    HostRoot m_root;
    bool m_ready = false;
    QByteArray m_previous[3];
    bool m_had[3] = {};
    qsizetype m_toolLogRead = 0;
};

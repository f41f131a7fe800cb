// The whole road the product takes, on the stand-ins and the real Samba: fetch the image from the
// maker's web service, attach it, install its package, fetch the job files, run smbd under the job
// runner, list its shares with the real smbclient, stop it, and remove the receipts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QThread>

#include <pugixml.hpp>

#include "host_root_fixture.h"

namespace {

QString mountPointOf(const QString& plist)
{
    pugi::xml_document doc;
    if (!doc.load_string(plist.toUtf8().constData()))
        return {};
    return QString::fromUtf8(
        doc.select_node("/plist/dict/array/dict/key[.='mount-point']/following-sibling::string[1]/text()")
            .node()
            .value());
}

TEST(EndToEnd, SambaFromTheInstallerImageServesItsShareUnderTheJobRunner)
{
    HostRoot host;
    ASSERT_TRUE(host.laidOut());
    ASSERT_TRUE(host.startWebService());

    // Image: address, download, attach, the one package at its top.
    const QString address = host.fetch("/Velmo/api.php?get=installURL&lang=eng");
    ASSERT_TRUE(address.startsWith("http"));
    const QString image = host.at("/private/tmp/" + address.section('/', -1));
    ASSERT_TRUE(host.download(address, image));
    const CommandResult attached = host.run("/usr/bin/hdiutil", {"attach", "-plist", image});
    ASSERT_EQ(attached.exitCode, 0);
    const QString volume = mountPointOf(attached.out);
    const QStringList packages = QDir(volume).entryList({"*.mpkg"}, QDir::AllEntries);
    ASSERT_EQ(packages.size(), 1);

    // Package and receipts.
    const CommandResult installed = host.run(
        "/usr/sbin/installer", {"-lang", "en", "-verboseR", "-pkg", volume + "/" + packages.first(), "-target", "/"});
    ASSERT_EQ(installed.exitCode, 0) << installed.out.toStdString();
    EXPECT_EQ(host.run("/usr/sbin/pkgutil", {"--files", "org.macports.samba3"}).exitCode, 0);

    // Job files fetched with curl into /Library/LaunchDaemons and given to root:wheel.
    for (const QString& label : {QString("org.samba.smbd"), QString("org.samba.nmbd")}) {
        const QString file = host.at("/Library/LaunchDaemons/" + label + ".plist");
        ASSERT_EQ(host.run("/usr/bin/curl", {"-so", file, host.serviceUrl() + "/Velmo/" + label + ".plist"}).exitCode, 0);
        ASSERT_EQ(host.run("/usr/sbin/chown", {"root:wheel", file}).exitCode, 0);
    }

    // The default configuration, as the product saves it.
    const QString confAddress = host.fetch("/Velmo/api.php?get=defaultConfig&lang=eng");
    QString conf = host.fetch(confAddress.mid(host.serviceUrl().size()));
    conf.replace("***HOSTNAME***", "E2EHOST");
    QFile smbConf(host.at("/opt/local/etc/samba3/smb.conf"));
    ASSERT_TRUE(smbConf.open(QIODevice::WriteOnly));
    smbConf.write(conf.toUtf8());
    smbConf.close();

    // Samba under the job runner.
    for (const char* label : {"org.samba.smbd", "org.samba.nmbd"}) {
        const QString file = QString("/Library/LaunchDaemons/") + label + ".plist";
        ASSERT_EQ(host.run("/bin/launchctl", {"load", "-w", file}).exitCode, 0);
        ASSERT_EQ(host.run("/bin/launchctl", {"start", label}).exitCode, 0);
    }
    CommandResult shares;
    for (int attempt = 0; attempt < 100; ++attempt) {
        shares = host.run("/opt/local/bin/smbclient",
                          {"-L", "127.0.0.1", "-p", QString::number(host.smbPort()), "-N"});
        if (shares.out.contains("Shared"))
            break;
        QThread::msleep(100);
    }
    EXPECT_TRUE(shares.out.contains("Shared")) << shares.out.toStdString() << shares.err.toStdString();

    // The process list shows the daemon at its /opt/local path, as the status probe counts it.
    const CommandResult processes = host.run("/bin/sh", {"-c", host.at("/bin/ps") + " -f -uroot"});
    EXPECT_TRUE(processes.out.contains(host.at("/opt/local/sbin/smbd") + " -F")) << processes.out.toStdString();
    EXPECT_FALSE(liveProcessesMatching(host.at("/opt/local/sbin/nmbd")).isEmpty());

    // Stopping ends the daemons and every helper they started for this root.
    for (const char* label : {"org.samba.smbd", "org.samba.nmbd"})
        EXPECT_EQ(host.run("/bin/launchctl", {"stop", label}).exitCode, 0);
    EXPECT_TRUE(liveProcessesMatching(host.at("/opt/local/sbin/")).isEmpty());
    EXPECT_TRUE(liveProcessesMatching("--configfile=" + host.at("/opt/local/etc/samba3/smb.conf")).isEmpty());

    // Receipts: listed and forgotten.
    const QStringList files =
        host.run("/usr/sbin/pkgutil", {"--files", "org.macports.samba3"}).out.split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(files.contains("opt/local/sbin/smbd"));
    EXPECT_EQ(host.run("/usr/sbin/pkgutil", {"--forget", "org.macports.samba3"}).out,
              "Forgot package 'org.macports.samba3' on '/'.\n");
    EXPECT_NE(host.run("/usr/sbin/pkgutil", {"--files", "org.macports.samba3"}).exitCode, 0);

    EXPECT_EQ(host.run("/usr/bin/hdiutil", {"eject", volume}).exitCode, 0);
}

}  // namespace

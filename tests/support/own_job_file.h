#pragma once
// The job file of one of Velmo's launchd jobs for a host root, written out here word by word as the
// maker's web service serves it (not made from the description under test), so that tests install a
// file the jobs really run and spoil it one piece at a time.

#include <QByteArray>
#include <QString>

namespace test_support {

inline QByteArray ownJobFile(const QByteArray& label, const QString& hostRoot, int nmbPort = 137)
{
    const QByteArray daemon = label == "org.samba.nmbd" ? "nmbd" : "smbd";
    QByteArray words = "\t\t<string>/opt/local/sbin/" + daemon + "</string>\n"
                       "\t\t<string>-F</string>\n"
                       "\t\t<string>--no-process-group</string>\n";
    if (daemon == "nmbd")
        words += "\t\t<string>--port=" + QByteArray::number(nmbPort) + "</string>\n";
    words += "\t\t<string>--configfile=" + hostRoot.toUtf8() + "/opt/local/etc/samba3/smb.conf</string>\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n"
           "<dict>\n"
           "\t<key>Label</key>\n"
           "\t<string>" + label + "</string>\n"
           "\t<key>ProgramArguments</key>\n"
           "\t<array>\n" + words + "\t</array>\n"
           "</dict>\n"
           "</plist>\n";
}

} // namespace test_support

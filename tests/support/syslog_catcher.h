#pragma once
// Where syslog(3) hands its records over, for a test that runs as root: a datagram socket of the
// test's own, which a child process reaches as /dev/log in a mount namespace of its own. The child's
// /dev there is a fresh folder of links to the machine's devices and "log", a link to the socket; the
// machine's /dev and its log daemon, if any, see nothing. Each record is read as it was sent.

#include "platform/shown_text.h"

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

class SyslogCatcher {
public:
    SyslogCatcher();
    ~SyslogCatcher();
    SyslogCatcher(const SyslogCatcher&) = delete;
    SyslogCatcher& operator=(const SyslogCatcher&) = delete;

    // Whether the socket is bound; the namespace needs root besides.
    bool isReady() const { return m_socket >= 0; }

    // Runs `act` in a child process whose /dev/log is the socket (it may exec; it must not return
    // into the test); once the child has ended, the records it handed to syslog, in their order.
    QList<QByteArray> recordsOf(const std::function<void()>& act) const;

private:
    // In the child: the namespace and its /dev, and syslog's connection made anew. Only system calls,
    // over strings made before the fork.
    bool enter() const;
    void readInto(QList<QByteArray>& records) const;

    QTemporaryDir m_dir;
    int m_socket = -1;
    std::string m_socketPath;
    std::string m_devicesSeen; // where the machine's /dev stays visible in the namespace
    std::vector<std::pair<std::string, std::string>> m_links; // target, link in the fresh /dev
};

// Whether a record holds no control or format character as it is, and so no second line: nothing
// that the log's escaping would change.
inline bool holdsNothingToEscape(const QByteArray& record)
{
    return platform::escapedText(record.toStdString()) == record.toStdString();
}

} // namespace test_support

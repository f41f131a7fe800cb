#include "platform/system_log.h"

#include "platform/log_copy.h"
#include "platform/shown_text.h"
#include "platform/syslog_record.h"

#include <syslog.h>
#include <unistd.h>

namespace platform {

namespace {

int syslogPriority(int level)
{
    switch (level) {
    case kLogEmergency: return LOG_EMERG;
    case kLogAlert: return LOG_ALERT;
    case kLogCritical: return LOG_CRIT;
    case kLogError: return LOG_ERR;
    case kLogWarning: return LOG_WARNING;
    case kLogNotice: return LOG_NOTICE;
    case kLogDebug: return LOG_DEBUG;
    default: return LOG_INFO;
    }
}

} // namespace

QString systemLogLine(int level, const QString& message)
{
    // A message may carry text from smb.conf, testparm or the network: it is escaped as the tool's log
    // copy escapes its lines, so that nothing in it starts a line of its own or works on a terminal.
    const std::string escaped = escapedText(message.toUtf8().toStdString());
    return QString::number(level) + u' ' + QString::fromUtf8(escaped.data(), qsizetype(escaped.size()));
}

void systemLog(int level, const QString& message)
{
    sendToSyslog(LOG_USER | syslogPriority(level), message.toUtf8().toStdString());

    // The copy is opened as the tool opens its own: another account must not lead Velmo's lines into a
    // file of the user's through a link, nor block Velmo's logging with a FIFO.
    const QByteArray copy = qgetenv("VELMO_LOG");
    if (copy.isEmpty())
        return;
    appendToLogCopy(copy.toStdString(), (systemLogLine(level, message) + u'\n').toUtf8().toStdString(), ::getuid());
}

} // namespace platform

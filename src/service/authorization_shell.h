#pragma once
// AuthorizationShell runs one program at a time with administrator rights and collects what it writes
// to its standard output.
//
// The first start of an instance obtains the administrator right (the password is asked for); every
// later start of the same instance uses it, until Destructor frees it. The owner polls: Poll reads the
// program's output without blocking, so each poll returns what has arrived so far. When the output has
// ended, Poll raises Completed (IsLive is still true inside the handler), then clears IsLive; whenever
// output is held, Poll then raises DataAvailable, and the handler takes the text with ReadAll.
//
// A new start while a program is live gives that program up: it runs on undisturbed, its output is
// read and dropped, no Completed is raised for it, and it is reaped when it ends.

#include "platform/authorization.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace service {

class AuthorizationShell : public QObject {
    Q_OBJECT

public:
    explicit AuthorizationShell(QObject* parent = nullptr);
    // Releasing the instance frees its authorization; a program still live runs on and is reaped.
    ~AuthorizationShell() override;

    // Starts path with args as root. True when started. False when not: ErrorNumber() is 0 when the
    // password request was cancelled, the failure's status otherwise; IsLive and the held output stay.
    bool AuthorizeAndExecute(const QString& path, const QStringList& args);

    // Reads what the live program has written, raises Completed at the end of its output and
    // DataAvailable when output is held. A Poll from inside an event handler of a Poll does nothing.
    void Poll();

    // The held output as UTF-8 text; the held output becomes empty.
    QString ReadAll();

    // Frees the authorization, so the next start asks for the password again. A live program is not
    // touched and goes on being polled.
    void Destructor();

    // 0 after a successful or cancelled start; otherwise the status of the last failed start.
    int ErrorNumber() const { return m_errorNumber; }

    // The held output, unchanged; nothing is taken.
    QByteArray Result() const { return m_buffer; }

    // True from a successful start until Poll has seen the end of the program's output.
    bool IsLive() const { return m_live; }

    // Sleeps up to the given milliseconds (the other cooperative threads run meanwhile), waking early
    // on the main code when the live program's output has something new or has ended.
    void WaitForOutput(int milliseconds) const;

    // The process id of the last program started; -1 before the first start.
    pid_t processId() const { return m_process.pid; }

    // Writes to the live program's standard input (the password of a user command, for instance).
    // False when no program is live or it no longer reads.
    bool Write(const QByteArray& data);

signals:
    void DataAvailable();
    void Completed();

private:
    void closeStream();

    std::unique_ptr<platform::Authorization> m_authorization;
    QByteArray m_buffer;
    platform::PrivilegedProcess m_process;
    int m_errorNumber = 0;
    bool m_live = false;
    bool m_polling = false;
};

} // namespace service

#pragma once
// Test helpers: records the events of an AuthorizationShell and polls it until its program is over.

#include "service/authorization_shell.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QThread>

#include <sys/wait.h>

#include <vector>

struct ShellEvent {
    enum Kind { Data, Completed } kind;
    QByteArray data;        // DataAvailable: the text the handler took with ReadAll
    bool liveInHandler = false;
};

class ShellRecorder {
public:
    explicit ShellRecorder(service::AuthorizationShell& shell)
        : m_shell(shell)
    {
        QObject::connect(&shell, &service::AuthorizationShell::DataAvailable, &shell,
                         [this] { events.push_back({ShellEvent::Data, m_shell.ReadAll().toUtf8(), m_shell.IsLive()}); });
        QObject::connect(&shell, &service::AuthorizationShell::Completed, &shell,
                         [this] { events.push_back({ShellEvent::Completed, {}, m_shell.IsLive()}); });
    }

    // Polls until the program is over; a generous limit keeps a broken build from hanging the suite.
    void pollToEnd()
    {
        QElapsedTimer clock;
        clock.start();
        while (m_shell.IsLive() && clock.elapsed() < 30000) {
            m_shell.Poll();
            if (m_shell.IsLive())
                QThread::msleep(2);
        }
    }

    QByteArray allData() const
    {
        QByteArray all;
        for (const ShellEvent& e : events)
            all += e.data;
        return all;
    }

    int count(ShellEvent::Kind kind) const
    {
        int n = 0;
        for (const ShellEvent& e : events)
            n += e.kind == kind ? 1 : 0;
        return n;
    }

    std::vector<ShellEvent> events;

private:
    service::AuthorizationShell& m_shell;
};

// Blocks until the program the shell started last has ended, without reaping it. Only that program
// is waited for: any other child of the test process (another test's) is left alone.
inline void waitForTheProgramToEnd(const service::AuthorizationShell& shell)
{
    siginfo_t info{};
    ::waitid(P_PID, static_cast<id_t>(shell.processId()), &info, WEXITED | WNOWAIT);
}

// Sets VELMO_AUTH for the life of the object and restores it after.
class ScriptedAnswer {
public:
    explicit ScriptedAnswer(const char* answer)
        : m_had(qEnvironmentVariableIsSet("VELMO_AUTH")), m_old(qgetenv("VELMO_AUTH"))
    {
        set(answer);
    }
    ~ScriptedAnswer()
    {
        if (m_had)
            qputenv("VELMO_AUTH", m_old);
        else
            qunsetenv("VELMO_AUTH");
    }
    void set(const char* answer)
    {
        if (answer)
            qputenv("VELMO_AUTH", answer);
        else
            qunsetenv("VELMO_AUTH");
    }

private:
    bool m_had;
    QByteArray m_old;
};

#pragma once
// What tests of passwords need: the NT hash Samba stores for a password, and a watch that scans every
// process's command line while a password is on its way.

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QString>

#include <atomic>
#include <thread>

namespace samba_secrets {

// The NT hash that Samba stores for a password, as pdbedit -w prints it.
inline QByteArray ntHash(const QString& password)
{
    QByteArray utf16;
    for (QChar c : password) {
        utf16.append(char(c.unicode() & 0xff));
        utf16.append(char(c.unicode() >> 8));
    }
    return QCryptographicHash::hash(utf16, QCryptographicHash::Md4).toHex().toUpper();
}

// Scans every process's command line, from its making until stop(), looking for a text.
class CommandLineWatch {
public:
    explicit CommandLineWatch(QByteArray secret) : m_secret(std::move(secret)), m_thread([this] { watch(); }) {}
    ~CommandLineWatch() { stop(); }
    // Ends the scanning; true when the text was seen.
    bool stop()
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
        return m_seen;
    }
    int scans() const { return m_scans; }

private:
    void watch()
    {
        while (m_running) {
            for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
                QFile cmdline(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
                if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(m_secret))
                    m_seen = true;
            }
            ++m_scans;
        }
    }

    QByteArray m_secret;
    std::atomic<bool> m_running{true};
    std::atomic<bool> m_seen{false};
    std::atomic<int> m_scans{0};
    std::thread m_thread;
};

} // namespace samba_secrets

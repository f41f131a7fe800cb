#pragma once
// An account with a password and sudo rules, made for a test and removed with the object, with the
// password programs a test hands to the authorization service ("right", "wrong", "cancel", and "long":
// a line longer than any password) and a way to run a program as that account. Needs root.

#include "support/reachable_copy.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

namespace test_support {

// Rules, each given after the account's name in its sudoers file.
inline const QString kRuleNeedingPassword = QStringLiteral("ALL=(ALL) ALL");
// Every start of the authorization service goes through /usr/bin/env, so this rule covers all of them
// while the password is still asked for by `sudo -v` (not every rule of the account is NOPASSWD).
inline const QString kRuleWithoutPassword = QStringLiteral("ALL=(ALL) NOPASSWD: /usr/bin/env");

class SudoAccount {
public:
    explicit SudoAccount(const QStringList& rules)
        : m_name(QStringLiteral("vs%1x%2").arg(::getpid()).arg(QRandomGenerator::global()->bounded(100000)))
        , m_password(QStringLiteral("Admin pw-%1 '\"$x").arg(QRandomGenerator::global()->bounded(1000000)))
        , m_rule(QStringLiteral("/etc/sudoers.d/velmo-test-") + m_name)
    {
        if (QProcess::execute(QStringLiteral("/usr/sbin/useradd"), {QStringLiteral("-M"), QStringLiteral("-N"), m_name}) != 0)
            return;
        m_made = true;
        QProcess chpasswd;
        chpasswd.start(QStringLiteral("/usr/sbin/chpasswd"));
        chpasswd.waitForStarted();
        chpasswd.write((m_name + u':' + m_password + u'\n').toUtf8());
        chpasswd.closeWriteChannel();
        chpasswd.waitForFinished();
        QFile file(m_rule);
        file.open(QIODevice::WriteOnly);
        for (const QString& rule : rules)
            file.write((m_name + u' ' + rule + u'\n').toUtf8());
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup);

        QFile::setPermissions(m_prompts.path(), QFileDevice::Permissions(0x7555));
        prompt("right", "printf '%s\\n' '" + shellQuoted(m_password) + "'\n");
        prompt("wrong", "echo 'not the password'\n");
        prompt("cancel", "exit 1\n");
        prompt("long", "head -c 5000 /dev/zero | tr '\\0' x; echo\n");
    }

    ~SudoAccount()
    {
        QFile::remove(m_rule);
        if (m_made)
            QProcess::execute(QStringLiteral("/usr/sbin/userdel"), {m_name});
    }

    bool made() const { return m_made && m_askpass.path().size() > 0; }
    const QString& name() const { return m_name; }
    const QString& password() const { return m_password; }
    // The folder of the password programs "right", "wrong", "cancel" and "long".
    QString prompts() const { return m_prompts.path(); }
    // sudo's askpass program, where the account reaches it.
    const QString& askpass() const { return m_askpass.path(); }

    // Runs program (a path the account can reach) as the account with extra environment, and returns
    // its standard output. A run that overstays is ended.
    QByteArray run(const QString& program, const QStringList& args, const QProcessEnvironment& extra) const
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& key : extra.keys())
            environment.insert(key, extra.value(key));
        environment.remove(QStringLiteral("VELMO_AUTH"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral("/usr/sbin/runuser"), QStringList{QStringLiteral("-u"), m_name, QStringLiteral("--"), program} + args);
        if (!child.waitForFinished(120000)) {
            child.kill();
            child.waitForFinished();
        }
        return child.readAllStandardOutput();
    }

private:
    static QByteArray shellQuoted(const QString& text) { return text.toUtf8().replace("'", "'\\''"); }

    void prompt(const char* file, const QByteArray& body) const
    {
        QFile script(m_prompts.filePath(QLatin1String(file)));
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\n" + body);
        script.close();
        script.setPermissions(QFileDevice::Permissions(0x7555));
    }

    QString m_name;
    QString m_password;
    QString m_rule;
    bool m_made = false;
    QTemporaryDir m_prompts;
    ReachableCopy m_askpass{QStringLiteral(VELMO_BUNDLE_DIR "/Contents/MacOS/VelmoAskpass")};
};

} // namespace test_support

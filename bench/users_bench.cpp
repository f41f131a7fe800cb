// The user window's opening with 1,000 Samba users: the window built until both lists are filled
// (the privileged "listusers" through the real Velmo_wrapper and pdbedit, VELMO_AUTH=grant, as root;
// the local records through dscacheutil; the filter), against the bare `pdbedit -L` of the same passdb
// in the same run. The host has 1,100 Unix accounts made for it (removed after), all with a home under
// /Users, of which 1,000 have a Samba account (filled in one `pdbedit -i` run); the window offers the
// other 100. Goal: the opening at most 1.5 times the bare listing.
#include "../tests/users/users_host.h"

#include "app/startup.h"
#include "app/velmo.h"
#include "mainwindow/main_config.h"
#include "platform/list_box.h"
#include "platform/preferences_domain.h"
#include "platform/shell.h"
#include "platform/special_folder.h"
#include "users/user_window.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

namespace {

constexpr int kSambaUsers = 1000;
constexpr int kLocalOnly = 100;

// The accounts, made in one newusers run and removed one by one (userdel has no batch form).
class ManyAccounts {
public:
    // The homes are made in homesFolder, which newusers fills and the caller removes.
    ManyAccounts(const QString& prefix, int count, const QString& homesFolder)
    {
        QTemporaryDir dir;
        QFile list(dir.filePath(QStringLiteral("users")));
        list.open(QIODevice::WriteOnly);
        for (int i = 0; i < count; ++i) {
            const QString name = prefix + QString::number(i);
            list.write(QStringLiteral("%1:*::100:Bench User %2:%3/%1:/usr/sbin/nologin\n")
                           .arg(name)
                           .arg(i)
                           .arg(homesFolder)
                           .toUtf8());
            m_names << name;
        }
        list.close();
        m_made = QProcess::execute(QStringLiteral("/usr/sbin/newusers"), {list.fileName()}) == 0;
    }
    ~ManyAccounts()
    {
        for (const QString& name : m_names)
            QProcess::execute(QStringLiteral("/usr/sbin/userdel"), {name});
    }
    bool made() const { return m_made; }
    const QStringList& names() const { return m_names; }

private:
    QStringList m_names;
    bool m_made = false;
};

// The first kSambaUsers accounts into the passdb, in smbpasswd's file form, with one import.
bool importSambaUsers(const UsersHost& host, const QStringList& names)
{
    QFile file(host.at(QStringLiteral("/private/tmp/bench.smbpasswd")));
    file.open(QIODevice::WriteOnly);
    for (int i = 0; i < kSambaUsers; ++i) {
        const passwd* account = ::getpwnam(names[i].toUtf8().constData());
        if (!account)
            return false;
        file.write(QStringLiteral("%1:%2:XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX:8846F7EAEE8FB117AD06BDD830B7586C:"
                                  "[U          ]:LCT-00000000:\n")
                       .arg(names[i])
                       .arg(account->pw_uid)
                       .toUtf8());
    }
    file.close();
    return host.run(QStringLiteral("/opt/local/bin/pdbedit"),
                    {QStringLiteral("-i"), QStringLiteral("smbpasswd:") + file.fileName()})
               .status == 0;
}

void UserWindowOpeningWithThousandSambaUsers(benchmark::State& state)
{
    if (::geteuid() != 0) {
        state.SkipWithError("needs root to make Unix accounts");
        return;
    }
    QTemporaryDir preferences;
    qputenv("XDG_CONFIG_HOME", preferences.path().toUtf8());
    qputenv("VELMO_AUTH", "grant");
    UsersHost host;
    const ManyAccounts accounts(host.prefix() + QStringLiteral("b"), kSambaUsers + kLocalOnly,
                                host.at(QStringLiteral("/Users")));
    if (!accounts.made() || !importSambaUsers(host, accounts.names())) {
        state.SkipWithError("the accounts or the passdb could not be made");
        return;
    }
    if (!App()) {
        platform::setAppValue(QStringLiteral("donated"), true);
        platform::appSynchronize();
        platform::setExecutableFileForTesting(QStringLiteral(VELMO_BUILD_DIR "/Velmo.app/Contents/MacOS/Velmo"));
        startVelmo()->raiseOpen();
    }
    MainConfig::instance();

    double openingMs = 0;
    double bareMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        UserWindow* window = UserWindow::instance();
        openingMs += clock.nsecsElapsed() / 1e6;
        const bool filled = window->SambaUsersList->rowCount() == kSambaUsers
            && window->systemUsersPopup->count() == kLocalOnly;
        state.PauseTiming();
        if (!filled)
            state.SkipWithError("the lists were not filled");
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clock.restart();
        const platform::ShellResult bare =
            platform::runProgram(host.at(QStringLiteral("/opt/local/bin/pdbedit")), {QStringLiteral("-L")});
        bareMs += clock.nsecsElapsed() / 1e6;
        benchmark::DoNotOptimize(bare.output.size());
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["opening_ms"] = openingMs / n;
    state.counters["bare_pdbedit_ms"] = bareMs / n;
    state.counters["ratio"] = openingMs / bareMs;
}
BENCHMARK(UserWindowOpeningWithThousandSambaUsers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

#pragma once
// Velmo as a user runs it on a machine without Samba: a fresh host root of the stand-ins with the
// maker's web service on loopback, the real bundle and its tool granted (VELMO_AUTH=grant), an
// installer cache and preferences of the test's own, and a local account that will share files.
// Questions are recorded and answered from a script; each modal window or sheet meets the test's
// step for it; the forced quit records its status and leaves the test instead of ending the process.
// Everything the test started ends with it: Velmo, Samba's jobs, the web service, the account.

#include "standins/host_root_fixture.h"
#include "users/users_host.h"

#include "platform/message_dialog.h"
#include "platform/window.h"
#include "support/application_fixture.h"
#include "support/url_recorder.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class MainConfig;
class Velmo;

namespace e2e_test {

using Button = platform::MessageDialog::Button;

// What a run of a program gave.
struct ProgramRun {
    int status = -1;
    QString output; // standard output and error together
};

class LifeCycleTest : public ApplicationTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Velmo started and its main window opened: the start-up sequence runs, questions and sheets
    // included.
    void startVelmo();

    // The host root's smbclient against its Samba port, with the password (if any) in PASSWD, or as a
    // guest without one.
    ProgramRun smbclient(const QString& share, const QString& commands, const QString& user = {},
                         const QString& password = {}) const;
    // The receipts the installer left, by identifier.
    QStringList receipts() const;
    // The entries a receipt lists that are no folders, as paths in the host root.
    QStringList receiptFiles(const QString& receipt) const;
    // Live processes that run a program of the host root (the web service that serves it aside).
    QStringList processesOfTheRoot() const;
    QString cacheFolder() const;

    // The account is made before, and removed after, the host root whose Samba serves it.
    std::unique_ptr<TestAccount> account;
    HostRoot host;
    QTemporaryDir data;
    UrlRecorder opened;

    QPointer<MainConfig> main;
};

} // namespace e2e_test

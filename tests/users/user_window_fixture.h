#pragma once
// The application over a UsersHost, as it runs for the user: the real bundle (its privileged tool),
// VELMO_AUTH=grant so that the tool runs for real as root, alerts recorded and answered, a forced quit
// that leaves the test. Root only: the tests make Unix accounts.

#include "users_host.h"

#include "support/application_fixture.h"
#include "support/qt_printers.h"
#include "support/velmo_session.h"

#include "app/startup.h"
#include "app/velmo.h"
#include "service/forced_quit.h"
#include "mainwindow/main_config.h"
#include "platform/list_box.h"
#include "platform/message_dialog.h"
#include "platform/preferences_domain.h"
#include "platform/special_folder.h"
#include "users/user_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

namespace users_test {

class UserWindowTest : public ApplicationTest {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to make Unix accounts";
        // Every alert is answered with its action button.
        defaultAnswer = Button::Action;
        startSession(QStringLiteral(VELMO_BUNDLE_DIR "/Contents/MacOS/Velmo"));
        markDonated();
        closeWebService();
        host = std::make_unique<UsersHost>();
    }

    // The application and its main window, started once the test's accounts exist.
    void startApplication()
    {
        app = openVelmo();
        mainWindow = MainConfig::instance();
    }

    void TearDown() override
    {
        if (!host)
            return;
        endSession();
        host.reset();
    }

    QString name(const char* suffix) const { return host->prefix() + QLatin1String(suffix); }

    static QStringList rows(const UserWindow& w)
    {
        QStringList texts;
        for (int r = 0; r < w.SambaUsersList->rowCount(); ++r)
            texts << w.SambaUsersList->cell(r, 0) + QStringLiteral(" =") + w.SambaUsersList->rowTag(r).toString();
        return texts;
    }

    static QStringList entries(const UserWindow& w)
    {
        QStringList texts;
        for (int i = 0; i < w.systemUsersPopup->count(); ++i)
            texts << w.systemUsersPopup->itemText(i) + QStringLiteral(" =") + w.systemUsersPopup->itemData(i).toString();
        return texts;
    }

    static int entryOf(const UserWindow& w, const QString& shortName)
    {
        return w.systemUsersPopup->findData(shortName);
    }

    std::unique_ptr<UsersHost> host;
    QPointer<MainConfig> mainWindow;
};

} // namespace users_test

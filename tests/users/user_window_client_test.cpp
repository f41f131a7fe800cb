// A Samba client logs in with an account the window added, and is refused once the window deleted it:
// smbd runs in the host root under the launchctl stand-in, the client is the real smbclient.
#include "user_window_fixture.h"

#include "platform/list_box.h"

#include <QLineEdit>
#include <QPushButton>

namespace users_test {
namespace {

TEST_F(UserWindowTest, AClientLogsInWithTheAddedUsersExactPasswordUntilTheUserIsDeleted)
{
    const TestAccount account(name("cli"), QStringLiteral("Client User"), QStringLiteral("/Users/") + name("cli"));
    ASSERT_TRUE(account.made());
    ASSERT_TRUE(host->startSmbd());
    startApplication();
    const QString password = QStringLiteral(" open \"sesame\" 'now' ");
    UserWindow* w = UserWindow::instance();

    w->systemUsersPopup->setCurrentIndex(w->systemUsersPopup->findData(name("cli")));
    w->PasswordPromptText->setText(password);
    w->RePasswordText->setText(password);
    w->AddUserButton->click();
    ASSERT_EQ(w->SambaUsersList->rowCount(), 1);
    EXPECT_TRUE(host->logsIn(name("cli"), password));
    EXPECT_FALSE(host->logsIn(name("cli"), password.trimmed())) << "the blanks at the ends are part of it";

    w->SambaUsersList->setListIndex(0);
    w->DeleteUserButton->click();
    ASSERT_EQ(w->SambaUsersList->rowCount(), 0);
    EXPECT_FALSE(host->logsIn(name("cli"), password));
}

} // namespace
} // namespace users_test

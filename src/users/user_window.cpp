/*
 * Runs the user window: it fills both lists at opening, keeps the controls in step with the
 * fields, and moves an account between the lists when it is added or deleted. Field events lead to
 * applyAdditionRules or applyDeletionRules, which collect the control values, ask the rule
 * functions and apply their answer. Commands go through runCommand, whose wait can outlast the
 * window, so its callers stop on false before touching a member. m_waiting keeps a second addition
 * or deletion from starting during such a wait. Both lists carry the short name beside the
 * displayed text, and commands use the short name.
 */
#include "users/user_window.h"

#include "users/local_users.h"
#include "service/program_state.h"
#include "service/main_window_host.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/message_dialog.h"
#include "platform/progress_wheel.h"
#include "stores/yield_point.h"
#include "toolbox/translation_strings.h"
#include "users/local_accounts.h"
#include "users/samba_users.h"
#include "users/user_commands.h"
#include "users/user_field_rules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>

UserWindow* UserWindow::instance()
{
    static QPointer<UserWindow> window;
    // The QPointer becomes null when the window is destroyed; a window that is closed but not yet
    // destroyed must be replaced too, hence the second test.
    if (!window || window->isClosed())
        window = platform::Window::create<UserWindow>();
    return window;
}

UserWindow::UserWindow() : platform::Window(Frame::Sheet)
{
    setTitle(QStringLiteral("Untitled"));
    setContentSize(313, 313);
    setContentSizeLimits(QSize(64, 64), QSize(32000, 32000));
    setResizable(true);
    CreateControls0();
}

QString UserWindow::toolShellPath() const
{
    return service::programState().wrapf.shellPath();
}

bool UserWindow::runCommand(const QString& commandLine, QString& output, const QByteArray& standardInput)
{
    // The window may be destroyed while runPrivileged waits. This pointer lives on the stack, so
    // it can still be tested afterwards, whereas reading m_waiting or calling isClosed() first
    // would touch a dead object.
    QPointer<UserWindow> self(this);
    m_waiting = true;
    service::MainWindowHost* mainWindow = service::MainWindowHost::current();
    // Without a main window the output is empty and the result can still be true, so callers judge
    // success by the output and not by the return value.
    output = mainWindow ? mainWindow->runPrivileged(commandLine, standardInput) : QString();
    if (!self)
        return false;
    m_waiting = false;
    return !isClosed();
}

void UserWindow::applyAdditionRules()
{
    users::AdditionFields fields;
    // The pop-up has index -1 when nothing is chosen; 0 is already a real account.
    fields.accountChosen = systemUsersPopup->currentIndex() >= 0;
    fields.password = PasswordPromptText->text();
    fields.repetition = RePasswordText->text();
    fields.showPassword = ShowPasswordCheck->isChecked();
    const users::AdditionControls controls = users::additionControls(fields);

    // None of these setters changes a text, the chosen index or the tick, so applying the rules
    // does not set off the handlers that call this method.
    PasswordPromptText->setEnabled(controls.passwordEnabled);
    RePasswordText->setEnabled(controls.repetitionEnabled);
    ShowPasswordCheck->setEnabled(controls.showPasswordEnabled);
    const QLineEdit::EchoMode echo = controls.passwordsMasked ? QLineEdit::Password : QLineEdit::Normal;
    PasswordPromptText->setEchoMode(echo);
    RePasswordText->setEchoMode(echo);
    RePasswordLabel->setVisible(controls.repetitionVisible);
    RePasswordText->setVisible(controls.repetitionVisible);
    AddUserButton->setEnabled(controls.addUserEnabled);
}

void UserWindow::applyDeletionRules()
{
    // Deleting the last row gives counts of 0 and 0, which disables both the list and Delete User.
    const users::DeletionControls controls =
        users::deletionControls(SambaUsersList->rowCount(), SambaUsersList->selectedCount());
    SambaUsersList->setEnabled(controls.listEnabled);
    DeleteUserButton->setEnabled(controls.deleteUserEnabled);
}

void UserWindow::systemUsersPopup_Change()
{
    applyAdditionRules();
}

void UserWindow::PasswordPromptText_TextChange()
{
    applyAdditionRules();
}

void UserWindow::RePasswordText_TextChange()
{
    applyAdditionRules();
}

void UserWindow::ShowPasswordCheck_Action()
{
    applyAdditionRules();
}

void UserWindow::SambaUsersList_Change()
{
    applyDeletionRules();
}

void UserWindow::PushButton4_Action()
{
    close();
}

void UserWindow::Event_Open()
{
    ProgressWheel1->setVisible(true);
    QString listing;
    if (!runCommand(users::listUsersCommand(toolShellPath()), listing))
        return;
    // The Samba users must be read first: accountsToOffer needs them to work out which local
    // accounts go into the pop-up.
    const QList<users::SambaUser> sambaUsers = users::sambaUsersFromListing(listing);
    for (const users::SambaUser& user : sambaUsers) {
        const int row = SambaUsersList->addRow({users::userEntryText(user.fullName, user.name)});
        SambaUsersList->setRowTag(row, user.name);
        stores::yieldPoint();
    }
    applyDeletionRules();

    const std::unique_ptr<stores::classINI_FILE> records = localUsers::readAccountRecords();
    // Unreadable records count as no accounts, which disables the upper group just as an empty
    // offer does.
    const QList<users::LocalAccount> offered =
        records ? users::accountsToOffer(*records->INI_Data, sambaUsers) : QList<users::LocalAccount>();
    if (offered.isEmpty())
        ManageUsersGroupbox->setEnabled(false);
    {
        // Filling chooses no entry: the pop-up would choose its first one by itself.
        const QSignalBlocker quiet(systemUsersPopup);
        for (const users::LocalAccount& account : offered) {
            systemUsersPopup->addItem(users::userEntryText(account.fullName, account.shortName), account.shortName);
            stores::yieldPoint();
        }
        systemUsersPopup->setCurrentIndex(-1);
    }
    // The blocker swallowed the pop-up's change signal, so the rules have to be applied by hand.
    applyAdditionRules();
    ProgressWheel1->setVisible(false);
}

void UserWindow::AddUserButton_Action()
{
    // The index is kept across the waits below and used again in removeItem. That holds because a
    // deletion, which adds to the pop-up, is refused while m_waiting is set.
    const int chosen = systemUsersPopup->currentIndex();
    if (m_waiting || chosen < 0)
        return;
    const QString userName = systemUsersPopup->itemData(chosen).toString();
    const QString entryText = systemUsersPopup->itemText(chosen);
    // Copied before the first wait, so later typing in the field does not change the password that
    // is sent.
    const QString password = PasswordPromptText->text();
    // Repeats the button's own condition, since this public handler can also be called without the
    // button.
    if (!users::isAcceptablePassword(password))
        return;

    QString groups;
    if (!runCommand(users::checkGroupsCommand(toolShellPath(), userName), groups))
        return;
    // 15 groups pass silently and 16 bring the warning; output without a number counts as 0 and
    // passes.
    if (users::groupCount(groups) > users::kGroupLimit) {
        QPointer<UserWindow> self(this);
        m_waiting = true; // the warning is part of the addition
        platform::showMessage(userName + translationStrings::userHasWayTooManyGroups());
        // The message is another wait during which the window can go away, so it needs the same
        // test as runCommand makes.
        if (!self || isClosed())
            return;
    }
    QString output;
    // On failure the lists and fields stay as they were, so the entry can be sent again. On
    // success runCommand has already cleared m_waiting.
    if (!runCommand(users::addUserCommand(toolShellPath(), userName), output, users::passwordInput(password))
        || !users::additionSucceeded(output))
        return;

    // The row reuses the pop-up's text and short name, so a later deletion can hand both back
    // unchanged.
    const int row = SambaUsersList->addRow({entryText});
    SambaUsersList->setRowTag(row, userName);
    {
        const QSignalBlocker quiet(systemUsersPopup);
        systemUsersPopup->removeItem(chosen);
        systemUsersPopup->setCurrentIndex(-1);
    }
    // Clearing a filled field runs the rules through textChanged, but an empty one sends no
    // signal; the calls below cover both cases.
    PasswordPromptText->clear();
    RePasswordText->clear();
    applyAdditionRules();
    applyDeletionRules();
}

void UserWindow::DeleteUserButton_Action()
{
    const int row = SambaUsersList->listIndex();
    // The row number must survive the command's wait; m_waiting holds off an addition or second
    // deletion meanwhile.
    if (m_waiting || row < 0)
        return;
    const QString userName = SambaUsersList->rowTag(row).toString();
    const QString rowText = SambaUsersList->cell(row, 0);

    QString output;
    if (!runCommand(users::delUserCommand(toolShellPath(), userName), output) || !users::deletionSucceeded(output))
        return;

    {
        const QSignalBlocker quiet(systemUsersPopup);
        systemUsersPopup->addItem(rowText, userName);
        // The deleted user becomes the chosen account, ready to be added again; the last index is
        // count - 1.
        systemUsersPopup->setCurrentIndex(systemUsersPopup->count() - 1);
    }
    SambaUsersList->removeRow(row);
    // The upper group may have been disabled at opening, when no account was left to offer.
    ManageUsersGroupbox->setEnabled(true);
    // Enabling the group does not lift a disabled state set on the pop-up itself, so both are
    // enabled.
    systemUsersPopup->setEnabled(true);
    applyAdditionRules();
    applyDeletionRules();
}

#pragma once
// The user window: the upper group gives a local account without a Samba account a Samba password
// (pop-up, password, repetition, Show Password, Add User); the lower group lists the Samba users
// (Delete User). Shown modally from the main window; each opening makes a fresh window, which reads
// both lists again.
//
// The window wires, the folder's other files decide: samba_users (the listing), local_accounts (the
// accounts offered), user_field_rules (enabling, masking, showing), and user_commands (the tool's command
// lines and the words of success); the commands run on the main window's privileged shell, reached
// through service/main_window_host.h.

#include "platform/window.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace platform {
class Label;
class ListBox;
class ProgressWheel;
} // namespace platform

class UserWindow : public platform::Window {
    Q_OBJECT
public:
    // The open window, or a new one (building it reads both lists).
    static UserWindow* instance();

    // Controls, in creation order.
    QGroupBox* ManageUsersGroupbox = nullptr;
    platform::Label* Label1 = nullptr;
    platform::Label* Label2 = nullptr;
    QLineEdit* PasswordPromptText = nullptr;
    QPushButton* AddUserButton = nullptr;
    QComboBox* systemUsersPopup = nullptr;
    platform::Label* RePasswordLabel = nullptr;
    QLineEdit* RePasswordText = nullptr;
    QCheckBox* ShowPasswordCheck = nullptr;
    QGroupBox* SambaUsersGroupbox = nullptr;
    platform::ListBox* SambaUsersList = nullptr;
    QPushButton* DeleteUserButton = nullptr;
    QPushButton* PushButton4 = nullptr;
    platform::ProgressWheel* ProgressWheel1 = nullptr;

    // Handlers.
    void PasswordPromptText_TextChange();
    void AddUserButton_Action();
    void systemUsersPopup_Change();
    void RePasswordText_TextChange();
    void ShowPasswordCheck_Action();
    void SambaUsersList_Change();
    void DeleteUserButton_Action();
    void PushButton4_Action();
    void Event_Open();

    // True while a command of the window runs; Add User and Delete User then do nothing.
    bool isWaiting() const { return m_waiting; }

protected:
    UserWindow();
    void onOpen() override { Event_Open(); }

    friend class platform::Window;

private:
    void CreateControls0();
    // Runs a command through the main window's shell, marking the window as waiting meanwhile.
    // False when the window was closed during the wait: the caller then touches nothing more.
    bool runCommand(const QString& commandLine, QString& output, const QByteArray& standardInput = {});
    void applyAdditionRules();
    void applyDeletionRules();
    QString toolShellPath() const;

    bool m_waiting = false;
};

// The user window's controls: places in window coordinates, locks, texts, initial states and the
// events bound to the handlers.
#include "users/user_window.h"

#include "platform/anchor_layout.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/progress_wheel.h"
#include "toolbox/translation_strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace platform; // the anchor edges

constexpr Anchors LT = AnchorLeft | AnchorTop;
// The fields, the pop-up and the upper group lock both sides; the lower group and its list add the
// bottom edge to this.
constexpr Anchors LTR = LT | AnchorRight;

// Returns the widget with its own type, so creating, naming and storing it fit in one expression.
// Each name given below equals the member that holds the widget.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

platform::Label* rightAlignedLabel(const QString& text, QWidget* parent, const char* name)
{
    auto* label = named(new platform::Label(text, parent), name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setTextColor(QColor(0, 0, 0));
    label->setWordWrap(false);
    return label;
}

// Starts masked and disabled, which is what the addition rules give while no account is chosen and
// Show Password is off.
QLineEdit* passwordField(QWidget* parent, const char* name)
{
    auto* field = named(new QLineEdit(parent), name);
    field->setEchoMode(QLineEdit::Password);
    field->setEnabled(false);
    return field;
}

} // namespace

// Handlers are bound while later controls are still null, although applyAdditionRules reads
// several of them. This works because nothing here changes a text, the index or the tick after its
// signal is connected; keep such changes out of this method.
void UserWindow::CreateControls0()
{
    QWidget* w = contentArea();
    // Rectangles count from the window's content area even for controls inside a group. Label1 at
    // (29, 24) therefore sits 9 to the right of and 10 below the upper group's corner at (20, 14).
    auto place = [w](QWidget* control, int left, int top, int width, int height, platform::Anchors locks) {
        platform::anchors::place(control, w, QRect(left, top, width, height), locks);
    };

    ManageUsersGroupbox = named(new QGroupBox(w), "ManageUsersGroupbox");
    place(ManageUsersGroupbox, 20, 14, 273, 124, LTR);
    // Parent of the upper controls, so disabling the group box disables them all at once, as
    // Event_Open does when there is no account to offer.
    QWidget* upper = ManageUsersGroupbox;

    Label1 = rightAlignedLabel(translationStrings::UsernameText(), upper, "Label1");
    place(Label1, 29, 24, 121, 20, LT);

    Label2 = rightAlignedLabel(translationStrings::PasswordText(), upper, "Label2");
    place(Label2, 29, 51, 121, 20, LT);

    PasswordPromptText = passwordField(upper, "PasswordPromptText");
    place(PasswordPromptText, 162, 50, 121, 22, LTR);
    connect(PasswordPromptText, &QLineEdit::textChanged, this, [this] { PasswordPromptText_TextChange(); });

    AddUserButton = named(new QPushButton(translationStrings::AddUserText(), upper), "AddUserButton");
    // The right edge is 172 + 111 = 283, in line with the fields above it at 162 + 121.
    place(AddUserButton, 172, 107, 111, 20, AnchorRight);
    AddUserButton->setEnabled(false);
    // Qt lets Return press an auto-default button in a dialog; with this off, the button does not
    // become such a default by itself.
    AddUserButton->setAutoDefault(false);
    connect(AddUserButton, &QPushButton::clicked, this, [this] { AddUserButton_Action(); });

    systemUsersPopup = named(new QComboBox(upper), "systemUsersPopup");
    place(systemUsersPopup, 162, 23, 121, 20, LTR);
    // This signal also fires when code changes the index, which is why filling and removing
    // entries block the pop-up's signals.
    connect(systemUsersPopup, &QComboBox::currentIndexChanged, this, [this] { systemUsersPopup_Change(); });

    RePasswordLabel = rightAlignedLabel(translationStrings::RepeatPasswordText(), upper, "RePasswordLabel");
    place(RePasswordLabel, 29, 79, 121, 20, LT);

    RePasswordText = passwordField(upper, "RePasswordText");
    place(RePasswordText, 162, 78, 121, 22, LTR);
    connect(RePasswordText, &QLineEdit::textChanged, this, [this] { RePasswordText_TextChange(); });

    ShowPasswordCheck = named(new QCheckBox(translationStrings::ShowPasswordText(), upper), "ShowPasswordCheck");
    place(ShowPasswordCheck, 29, 107, 131, 20, LT);
    ShowPasswordCheck->setEnabled(false);
    connect(ShowPasswordCheck, &QCheckBox::toggled, this, [this] { ShowPasswordCheck_Action(); });

    SambaUsersGroupbox = named(new QGroupBox(w), "SambaUsersGroupbox");
    place(SambaUsersGroupbox, 20, 150, 273, 120, LTR | AnchorBottom);
    QWidget* lower = SambaUsersGroupbox;

    SambaUsersList = named(new platform::ListBox(lower), "SambaUsersList");
    place(SambaUsersList, 29, 161, 251, 64, LTR | AnchorBottom);
    SambaUsersList->setColumnCount(1);
    SambaUsersList->setHasHeading(false);
    // DeleteUserButton_Action handles one row, the list index, so the list must not offer several.
    SambaUsersList->setMultipleSelection(false);
    SambaUsersList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SambaUsersList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A plain callback and not a Qt signal: it holds one function, and a second assignment would
    // replace this one.
    SambaUsersList->onChange = [this] { SambaUsersList_Change(); };

    DeleteUserButton = named(new QPushButton(translationStrings::DeleteUserText(), lower), "DeleteUserButton");
    place(DeleteUserButton, 32, 237, 112, 20, AnchorLeft | AnchorBottom);
    // Stays disabled until applyDeletionRules finds a selected row.
    DeleteUserButton->setEnabled(false);
    DeleteUserButton->setAutoDefault(false);
    connect(DeleteUserButton, &QPushButton::clicked, this, [this] { DeleteUserButton_Action(); });

    PushButton4 = named(new QPushButton(translationStrings::CloseText(), w), "PushButton4");
    // The right edge, 213 + 80 = 293, meets that of the group boxes, 20 + 273; the bottom, 273 +
    // 20 = 293, leaves 20 of the initial height of 313.
    place(PushButton4, 213, 273, 80, 20, AnchorRight | AnchorBottom);
    PushButton4->setAutoDefault(false);
    setCancelButton(PushButton4);
    connect(PushButton4, &QPushButton::clicked, this, [this] { PushButton4_Action(); });

    ProgressWheel1 = named(new platform::ProgressWheel(w), "ProgressWheel1");
    place(ProgressWheel1, 20, 275, 16, 16, AnchorLeft | AnchorBottom);
    // Event_Open shows the wheel while it reads the lists and hides it once both are filled.
    ProgressWheel1->setVisible(false);

    // Keyboard focus: Close, then the upper group's controls, then the lower group's.
    QWidget* const chain[] = {PushButton4, systemUsersPopup, PasswordPromptText, RePasswordText,
                              ShowPasswordCheck, AddUserButton, SambaUsersList, DeleteUserButton};
    // Each call links one neighbouring pair, so the loop starts at 1. The order is spelled out
    // because creation order differs: the password field, for one, is made before the pop-up.
    for (size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

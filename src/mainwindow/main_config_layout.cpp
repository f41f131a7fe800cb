// The main window's layout: the window's settings and its 48 members, each with its place in window
// coordinates, its locks, texts, font and initial state, and its events bound to the window's
// handlers. One function a container (the share list, the server box, the details pages, the share
// fields, the advanced box, the timers and shell, the overlay, the splitter, the top right labels);
// the members' names come from their table (main_config_members.h). See docs/mainwindow.md for the
// font mapping and the decisions taken.
#include "mainwindow/main_config.h"

#include "platform/anchor_layout.h"
#include "platform/canvas.h"
#include "platform/key_text.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/page_panel.h"
#include "platform/progress_wheel.h"
#include "platform/timer.h"
#include "platform/window_splitter.h"
#include "sambaconfig/netbios_name.h"
#include "service/authorization_shell.h"
#include "toolbox/layout_fonts.h"
#include "toolbox/linking_static_text.h"
#include "toolbox/list_box_popup.h"
#include "toolbox/mac_lock_button.h"
#include "toolbox/translation_strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QValidator>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

using platform::AnchorBottom;
using platform::AnchorLeft;
using platform::AnchorRight;
using platform::AnchorTop;

namespace {

constexpr platform::Anchors LT = AnchorLeft | AnchorTop;
constexpr platform::Anchors LTRB = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom;
constexpr platform::Anchors LTR = AnchorLeft | AnchorTop | AnchorRight;
constexpr platform::Anchors LRB = AnchorLeft | AnchorRight | AnchorBottom;
constexpr platform::Anchors LTB = AnchorLeft | AnchorTop | AnchorBottom;
constexpr platform::Anchors RB = AnchorRight | AnchorBottom;
constexpr platform::Anchors LB = AnchorLeft | AnchorBottom;
constexpr platform::Anchors T = AnchorTop;

// The framework's KeyDown event of a control that Qt gives no such hook: the typed key's text
// reaches the handler first; True swallows the key.
class KeyDownFilter : public QObject {
public:
    KeyDownFilter(QObject* parent, std::function<bool(const QString&)> handler)
        : QObject(parent), m_handler(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        Q_UNUSED(watched);
        if (event->type() != QEvent::KeyPress || !m_handler)
            return false;
        const QString text = platform::keyText(*static_cast<QKeyEvent*>(event));
        if (text.isEmpty())
            return false;
        return m_handler(text);
    }

private:
    std::function<bool(const QString&)> m_handler;
};

// The share list's drag events: DragEnter (True refuses the drag), DropObject and DragExit, each with
// the drag item made of the drag event (its data and its Option key). A drop is always a copy: the
// dragged folder stays where it is. The list takes drags only once acceptDrops is on (the
// sambaInstalled setter switches it on).
class ShareListDragFilter : public QObject {
public:
    explicit ShareListDragFilter(MainConfig* window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        Q_UNUSED(watched);
        switch (event->type()) {
        case QEvent::DragEnter: {
            auto* e = static_cast<QDragEnterEvent*>(event);
            platform::DragItem item = platform::DragItem::fromDropEvent(*e);
            if (m_window->shareList_DragEnter(item, 0)) {
                e->ignore();
            } else {
                e->setDropAction(Qt::CopyAction);
                e->accept();
            }
            return true;
        }
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(event);
            e->setDropAction(Qt::CopyAction);
            e->accept();
            return true;
        }
        case QEvent::DragLeave: {
            platform::DragItem item;
            m_window->shareList_DragExit(item, 0);
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            platform::DragItem item = platform::DragItem::fromDropEvent(*e);
            e->setDropAction(Qt::CopyAction);
            e->accept();
            m_window->shareList_DropObject(item, 0);
            return true;
        }
        default:
            return false;
        }
    }

private:
    MainConfig* m_window;
};

// netbiosNameF's input mask (sambaconfig::netbiosNameEdit): what an edit brings in is kept to letters,
// digits and "-", in capitals, within 15 characters; what the field held stays. It compares each new
// text with the one the field last showed. A text the window sets as loaded goes in without it
// (MainConfig::populateGlobals).
class NetbiosNameValidator : public QValidator {
public:
    explicit NetbiosNameValidator(QLineEdit* field) : QValidator(field), m_shown(field->text())
    {
        connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { m_shown = text; });
    }

    State validate(QString& input, int& pos) const override
    {
        input = sambaconfig::netbiosNameEdit(m_shown, input, pos);
        return input.isEmpty() ? Intermediate : Acceptable;
    }

private:
    QString m_shown;
};

// What the user changes in a text field is an unsaved edit; a text the program sets (a fill, a mirror
// of a parameter row) is not.
void markUserEdits(MainConfig* window, QLineEdit* field)
{
    QObject::connect(field, &QLineEdit::textEdited, window, [window] { window->setDocumentModified(true); });
}

void setTextColor(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette p = widget->palette();
    p.setColor(role, color);
    widget->setPalette(p);
}

} // namespace

// ------------------------------------------------------------------------------------------------
// The window's settings.

void MainConfig::Layout()
{
    setTitle(QStringLiteral("{AppName} - #ManageSambaandSambaSharedDrives"));
    setContentSize(600, 421);
    setResizable(true);
    setContentSizeLimits(QSize(600, 400), QSize(32000, 32000));
    // Close and minimize buttons, no zoom button; not full screen.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // HasBackColor is off: the platform's window background. Placement 0: the platform's default
    // position. Composite and MacProcID have no meaning here.
    setVisibleWhenCreated(true);
}

// The members, container by container. Within a container they are made in the members' table
// order, which sets their stacking: the later one lies on top where two overlap.
void MainConfig::CreateControls()
{
    createShareList();
    createServerBox();
    createDetailsPages();
    createShareFields();
    createAdvancedBox();
    createTimersAndShell();
    createOverlay();
    createSplitter();
    createTopRightLabels();
    nameMembers();
    applyTabOrder();
}

// Each member's object name is its name in the table: member() and findChild find it by it.
void MainConfig::nameMembers()
{
#define MAIN_CONFIG_NAME_MEMBER(Type, name) name->setObjectName(QStringLiteral(#name));
    MAIN_CONFIG_MEMBERS(MAIN_CONFIG_NAME_MEMBER)
#undef MAIN_CONFIG_NAME_MEMBER
}

namespace {

void place(QWidget* control, QWidget* window, int left, int top, int width, int height, platform::Anchors locks)
{
    platform::anchors::place(control, window, QRect(left, top, width, height), locks);
}

void setUpPushButton(QPushButton* button, const QFont& font)
{
    button->setFont(font);
    button->setAutoDefault(false);
    button->setDefault(false);
}

void setUpTextField(QLineEdit* field, const QFont& font)
{
    field->setFont(font);
    field->setFrame(true);
    field->setText(QString());
    field->setEchoMode(QLineEdit::Normal);
    field->setReadOnly(false);
    field->setAlignment(Qt::AlignLeft);
    field->setPlaceholderText(QString());
    setTextColor(field, QPalette::Text, QColor(0x00, 0x00, 0x00));
    setTextColor(field, QPalette::Base, QColor(0xFF, 0xFF, 0xFF));
}

void setUpLabel(platform::Label* label, const QFont& font, Qt::Alignment alignment, const QColor& color)
{
    label->setFont(font);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setTextColor(color);
    label->setWordWrap(false);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    // "Transparent no": on the Mac such a label fills its rectangle with its container's own
    // background. Here the container paints that background itself (a group box's interior differs
    // from the window's), so the label leaves it to show through and looks the same.
    label->setAutoFillBackground(false);
}

void setUpCanvas(platform::Canvas* canvas)
{
    canvas->setFocusPolicy(Qt::NoFocus);
}

// A canvas inside a group box erases to the box's own interior, as on the Mac, rather than to the
// window's colour: it lets the box's painting show through.
void eraseToContainer(QWidget* canvas)
{
    canvas->setAutoFillBackground(false);
}

void setUpParameterList(ListBoxPopup* list, const QFont& font)
{
    list->setFont(font);
    list->setColumnCount(3);
    list->setColumnWidths(QStringLiteral("6*,20,4*"));
    list->setHasHeading(true);
    list->setHeadings(translationStrings::Parameter() + QStringLiteral("\t \t") + translationStrings::Value());
    list->setDefaultRowHeight(-1);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setColumnsResizable(false);
    list->setMultipleSelection(false);
    list->setFrameShape(QFrame::StyledPanel);
    list->setDragEnabled(false);
}

// The share and the server parameter list take the same four events, each to its own handler.
void bindParameterList(ListBoxPopup* list, MainConfig* window, void (MainConfig::*open)(),
                       bool (MainConfig::*cellBackgroundPaint)(platform::Graphics&, int, int),
                       void (MainConfig::*cellAction)(int, int),
                       void (MainConfig::*menuAction)(int, int, const platform::PopupMenu::Item*))
{
    list->onOpen = std::bind_front(open, window);
    list->onCellBackgroundPaint = std::bind_front(cellBackgroundPaint, window);
    list->onCellAction = std::bind_front(cellAction, window);
    list->onMenuAction = std::bind_front(menuAction, window);
}

} // namespace

// The share list, which takes dropped folders once Samba is installed.
void MainConfig::createShareList()
{
    QWidget* w = contentArea();
    shareList = new platform::ListBox(w);
    place(shareList, w, 20, 90, 560, 120, LTRB);
    shareList->setFont(toolbox::fonts::system(10));
    shareList->setColumnCount(4);
    shareList->setColumnWidths(QStringLiteral("7*,15*,25,25"));
    shareList->setHasHeading(true);
    shareList->setHeadings(translationStrings::Name() + QStringLiteral("\t") + translationStrings::Path() +
                           QStringLiteral("\tG\tRO"));
    shareList->setDefaultRowHeight(20);
    shareList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    shareList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    shareList->setColumnsResizable(true);
    shareList->setMultipleSelection(false);
    shareList->setDragEnabled(false);
    shareList->setAcceptDrops(false); // until Samba is installed (sambaInstalled)
    shareList->viewport()->setAcceptDrops(false);
    shareList->onChange = [this] { shareList_Change(); };
    shareList->onCellTextPaint = [this](platform::Graphics& g, int row, int column, int x, int y) {
        return shareList_CellTextPaint(g, row, column, x, y);
    };
    shareList->onCellBackgroundPaint = [this](platform::Graphics& g, int row, int column) {
        return shareList_CellBackgroundPaint(g, row, column);
    };
    shareList->onKeyDown = [this](const QString& key) { return shareList_KeyDown(key); };
    {
        auto* drag = new ShareListDragFilter(this);
        shareList->installEventFilter(drag);
        shareList->viewport()->installEventFilter(drag);
    }
}

// The server box: the lock, the service's status and switch, the server's name and description.
void MainConfig::createServerBox()
{
    QWidget* w = contentArea();
    const QFont small = toolbox::fonts::smallSystem();
    serverDetailsBox = new QGroupBox(translationStrings::ServerDetails(), w);
    place(serverDetailsBox, w, 20, 14, 560, 64, LT);
    serverDetailsBox->setFont(toolbox::fonts::system());
    QWidget* box = serverDetailsBox;

    MacLockButton1 = new MacLockButton(box);
    place(MacLockButton1, w, 27, 38, 33, 33, LT);
    MacLockButton1->setFocusPolicy(Qt::NoFocus);
    eraseToContainer(MacLockButton1);
    MacLockButton1->setLocked(false);
    MacLockButton1->onAction = [this] { MacLockButton1_Action(); };
    MacLockButton1->onOpen = [this] { MacLockButton1_Open(); };

    statusWheel = new platform::ProgressWheel(box);
    place(statusWheel, w, 77, 55, 16, 16, T);
    statusWheel->setVisible(false);

    saveAllButton = new QPushButton(translationStrings::SaveAll(), box);
    place(saveAllButton, w, 462, 55, 100, 18, T);
    setUpPushButton(saveAllButton, small);
    connect(saveAllButton, &QPushButton::clicked, this, [this] { saveAllButton_Action(); });

    sambaMasterSwitch = new QPushButton(translationStrings::Install(), box);
    place(sambaMasterSwitch, w, 100, 55, 68, 18, T);
    setUpPushButton(sambaMasterSwitch, small);
    sambaMasterSwitch->setEnabled(false);
    connect(sambaMasterSwitch, &QPushButton::clicked, this, [this] { sambaMasterSwitch_Action(); });

    StatusNSImage = new platform::Canvas(box);
    place(StatusNSImage, w, 77, 55, 16, 16, T);
    setUpCanvas(StatusNSImage);
    eraseToContainer(StatusNSImage);

    Label4 = new platform::Label(translationStrings::SambaActiveQ(), box);
    place(Label4, w, 78, 37, 80, 16, T);
    setUpLabel(Label4, small, Qt::AlignRight, QColor(0, 0, 0));

    Label1 = new platform::Label(translationStrings::Name(), box);
    place(Label1, w, 178, 37, 80, 16, T);
    setUpLabel(Label1, small, Qt::AlignLeft, QColor(0, 0, 0));

    Label2 = new platform::Label(translationStrings::Description(), box);
    place(Label2, w, 299, 39, 80, 16, T);
    setUpLabel(Label2, small, Qt::AlignLeft, QColor(0, 0, 0));

    netbiosNameF = new QLineEdit(box);
    place(netbiosNameF, w, 178, 55, 109, 18, T);
    setUpTextField(netbiosNameF, small);
    netbiosNameF->setValidator(new NetbiosNameValidator(netbiosNameF));
    netbiosNameF->setEnabled(false);
    netbiosNameF->installEventFilter(
        new KeyDownFilter(netbiosNameF, [this](const QString& key) { return netbiosNameF_KeyDown(key); }));
    connect(netbiosNameF, &QLineEdit::textChanged, this, [this] { netbiosNameF_TextChange(); });
    markUserEdits(this, netbiosNameF);

    descriptionF = new QLineEdit(box);
    place(descriptionF, w, 299, 55, 151, 18, T);
    setUpTextField(descriptionF, small);
    descriptionF->setEnabled(false);
    // The description takes every key: no key filter; only a change of its text is an edit.
    connect(descriptionF, &QLineEdit::textChanged, this, [this] { descriptionF_TextChange(); });
    markUserEdits(this, descriptionF);
}

// The details box and its five pages: 0 the help text, 1 the basic share fields with Update and
// Cancel, 2 the share's parameters, 3 the server's parameters, 4 empty.
void MainConfig::createDetailsPages()
{
    QWidget* w = contentArea();
    const QFont small = toolbox::fonts::smallSystem();
    sharedDriveDetailsBox = new QGroupBox(QStringLiteral("   "), w);
    place(sharedDriveDetailsBox, w, 20, 222, 309, 179, LRB);
    sharedDriveDetailsBox->setFont(small);
    // The box takes no key of its own (no key filter); its fields and buttons take theirs.

    SharedDriveDetailsPane = new platform::PagePanel(5, sharedDriveDetailsBox);
    place(SharedDriveDetailsPane, w, 20, 237, 309, 164, LTRB);
    SharedDriveDetailsPane->onChange = [this] { SharedDriveDetailsPane_Change(); };
    QWidget* page0 = SharedDriveDetailsPane->page(0);
    QWidget* page1 = SharedDriveDetailsPane->page(1);
    QWidget* page2 = SharedDriveDetailsPane->page(2);
    QWidget* page3 = SharedDriveDetailsPane->page(3);

    Label5 = new platform::Label(translationStrings::BasicInfoHelp(), page0);
    place(Label5, w, 27, 244, 299, 136, LTRB);
    setUpLabel(Label5, small, Qt::AlignHCenter, QColor(0, 0, 0));
    Label5->setWordWrap(true);

    shareDetailsButton = new QPushButton(translationStrings::UpdatePrompt(), page1);
    place(shareDetailsButton, w, 239, 376, 80, 18, RB);
    setUpPushButton(shareDetailsButton, small);
    connect(shareDetailsButton, &QPushButton::clicked, this, [this] { shareDetailsButton_Action(); });

    shareDetailsCancelButton = new QPushButton(translationStrings::cancelPrompt(), page1);
    place(shareDetailsCancelButton, w, 37, 376, 80, 18, LB);
    setUpPushButton(shareDetailsCancelButton, small);
    connect(shareDetailsCancelButton, &QPushButton::clicked, this, [this] { shareDetailsCancelButton_Action(); });

    shareDetailsButton1 = new QPushButton(translationStrings::UpdatePrompt(), page2);
    place(shareDetailsButton1, w, 239, 376, 80, 18, RB);
    setUpPushButton(shareDetailsButton1, small);
    connect(shareDetailsButton1, &QPushButton::clicked, this, [this] { shareDetailsButton1_Action(); });

    advShareConfigList = new ListBoxPopup(page2);
    place(advShareConfigList, w, 27, 243, 292, 121, LTRB);
    setUpParameterList(advShareConfigList, small);
    bindParameterList(advShareConfigList, this, &MainConfig::advShareConfigList_Open,
                      &MainConfig::advShareConfigList_CellBackgroundPaint, &MainConfig::advShareConfigList_CellAction,
                      &MainConfig::advShareConfigList_MenuAction);

    shareDetailsCancelButton1 = new QPushButton(translationStrings::BasicConfig(), page2);
    place(shareDetailsCancelButton1, w, 37, 376, 127, 18, LB);
    setUpPushButton(shareDetailsCancelButton1, small);
    connect(shareDetailsCancelButton1, &QPushButton::clicked, this, [this] { shareDetailsCancelButton1_Action(); });

    advServerConfigList = new ListBoxPopup(page3);
    place(advServerConfigList, w, 27, 243, 292, 121, LTRB);
    setUpParameterList(advServerConfigList, small);
    bindParameterList(advServerConfigList, this, &MainConfig::advServerConfigList_Open,
                      &MainConfig::advServerConfigList_CellBackgroundPaint,
                      &MainConfig::advServerConfigList_CellAction, &MainConfig::advServerConfigList_MenuAction);

    shareDetailsButton11 = new QPushButton(translationStrings::UpdatePrompt(), page3);
    place(shareDetailsButton11, w, 239, 376, 80, 18, RB);
    setUpPushButton(shareDetailsButton11, small);
    connect(shareDetailsButton11, &QPushButton::clicked, this, [this] { shareDetailsButton11_Action(); });
}

// The basic share fields: the share's name, description, folder, guest access and read-only, on a
// canvas of the details box's page 1.
void MainConfig::createShareFields()
{
    QWidget* w = contentArea();
    const QFont small = toolbox::fonts::smallSystem();
    DetailsCanvas = new platform::Canvas(SharedDriveDetailsPane->page(1));
    place(DetailsCanvas, w, 20, 237, 309, 114, LT);
    setUpCanvas(DetailsCanvas);
    eraseToContainer(DetailsCanvas);
    QWidget* details = DetailsCanvas;

    ShareDescriptionField = new QLineEdit(details);
    place(ShareDescriptionField, w, 140, 286, 180, 18, LT);
    setUpTextField(ShareDescriptionField, small);
    connect(ShareDescriptionField, &QLineEdit::textChanged, this, [this] { ShareDescriptionField_TextChange(); });
    markUserEdits(this, ShareDescriptionField);

    shareReadOnlyCheckbox = new QCheckBox(translationStrings::ReadOnlyRO(), details);
    place(shareReadOnlyCheckbox, w, 138, 326, 182, 18, LT);
    shareReadOnlyCheckbox->setFont(small);
    shareReadOnlyCheckbox->setChecked(false);
    connect(shareReadOnlyCheckbox, &QCheckBox::toggled, this, [this] { shareReadOnlyCheckbox_Action(); });

    shareGuestCheckbox = new QCheckBox(translationStrings::AllowGuest(), details);
    place(shareGuestCheckbox, w, 138, 307, 182, 18, LT);
    shareGuestCheckbox->setFont(small);
    shareGuestCheckbox->setChecked(false);
    connect(shareGuestCheckbox, &QCheckBox::toggled, this, [this] { shareGuestCheckbox_Action(); });

    Label7 = new platform::Label(translationStrings::ShareDescription(), details);
    place(Label7, w, 22, 284, 111, 20, LT);
    setUpLabel(Label7, small, Qt::AlignRight, QColor(0, 0, 0));

    ShareNameField = new QLineEdit(details);
    place(ShareNameField, w, 140, 264, 180, 18, LT);
    setUpTextField(ShareNameField, small);
    connect(ShareNameField, &QLineEdit::textChanged, this, [this] { ShareNameField_TextChange(); });

    Label6 = new platform::Label(translationStrings::ShareName(), details);
    place(Label6, w, 20, 262, 111, 20, LT);
    setUpLabel(Label6, small, Qt::AlignRight, QColor(0, 0, 0));

    selectPathMenu = new QComboBox(details);
    place(selectPathMenu, w, 140, 243, 180, 18, LT);
    selectPathMenu->setFont(small);
    selectPathMenu->setEditable(false);
    connect(selectPathMenu, &QComboBox::currentIndexChanged, this, [this] { selectPathMenu_Change(); });

    Label8 = new platform::Label(translationStrings::SelectDirectory(), details);
    place(Label8, w, 20, 242, 111, 20, LT);
    setUpLabel(Label8, small, Qt::AlignRight, QColor(0, 0, 0));
}

// The advanced box: one page of buttons (its second page is empty).
void MainConfig::createAdvancedBox()
{
    QWidget* w = contentArea();
    const QFont small = toolbox::fonts::smallSystem();
    advancedSettingsBox = new QGroupBox(translationStrings::AdvancedSettings(), w);
    place(advancedSettingsBox, w, 338, 222, 242, 179, RB);
    advancedSettingsBox->setFont(small);

    AdvancedPanel = new platform::PagePanel(2, advancedSettingsBox);
    place(AdvancedPanel, w, 338, 237, 242, 164, LTB);
    QWidget* adv = AdvancedPanel->page(0);

    auto advancedButton = [&](QPushButton*& member, const QString& caption, int top, platform::Anchors locks) {
        member = new QPushButton(caption, adv);
        place(member, w, 357, top, 205, 18, locks);
        setUpPushButton(member, small);
    };
    advancedButton(ReInstallButton, translationStrings::InstallorReInstallSamba(), 376, LRB);
    {
        QFont italic = small;
        italic.setItalic(true);
        ReInstallButton->setFont(italic);
    }
    ReInstallButton->setEnabled(false);
    connect(ReInstallButton, &QPushButton::clicked, this, [this] { ReInstallButton_Action(); });
    advancedButton(AdvancedSettingsButton, translationStrings::AdvancedServerConfiguration(), 291, LTR);
    AdvancedSettingsButton->setEnabled(false);
    connect(AdvancedSettingsButton, &QPushButton::clicked, this, [this] { AdvancedSettingsButton_Action(); });
    advancedButton(AdvancedSharedDetailsButton, translationStrings::AdvancedSharedDiskSettings(), 267, LTR);
    AdvancedSharedDetailsButton->setEnabled(false);
    connect(AdvancedSharedDetailsButton, &QPushButton::clicked, this,
            [this] { AdvancedSharedDetailsButton_Action(); });
    advancedButton(AddNewSharedDriveButton, translationStrings::AddNewSharedDrive(), 243, LTR);
    connect(AddNewSharedDriveButton, &QPushButton::clicked, this, [this] { AddNewSharedDriveButton_Action(); });
    advancedButton(ManageUsersButton, translationStrings::ManageUsers(), 315, LTR);
    connect(ManageUsersButton, &QPushButton::clicked, this, [this] { ManageUsersButton_Action(); });
    advancedButton(ManageSharedHomesButton, translationStrings::CreateSharedHomes(), 339, LTR);
    connect(ManageSharedHomesButton, &QPushButton::clicked, this, [this] { ManageSharedHomesButton_Action(); });
}

// The window's members that are not controls: the status timer, the privileged shell, the start-up
// poller and the timer that keeps the authorization alive.
void MainConfig::createTimersAndShell()
{
    StatusLEDTimer = new platform::Timer(this);
    StatusLEDTimer->setPeriod(5000);
    StatusLEDTimer->setMode(platform::Timer::ModeOff);
    StatusLEDTimer->onAction = [this] { StatusLEDTimer_Action(); };

    myShell = new service::AuthorizationShell(this);
    connect(myShell, &service::AuthorizationShell::DataAvailable, this, [this] { myShell_DataAvailable(); });
    connect(myShell, &service::AuthorizationShell::Completed, this, [this] { myShell_Completed(); });

    // tmPoller: runs from the window's creation.
    tmPoller = new platform::Timer(this);
    tmPoller->setPeriod(10);
    tmPoller->onAction = [this] { tmPoller_Action(); };
    tmPoller->setMode(platform::Timer::ModeMultiple);

    KeepAuthAliveTimer = new platform::Timer(this);
    KeepAuthAliveTimer->setPeriod(270000);
    KeepAuthAliveTimer->setMode(platform::Timer::ModeOff);
    KeepAuthAliveTimer->onAction = [this] { KeepAuthAliveTimer_Action(); };
}

// The overlay over the share list, and the share list's busy sign.
void MainConfig::createOverlay()
{
    QWidget* w = contentArea();
    // OverlayCanvas: shown, but wholly outside the content area until the start-up places it.
    OverlayCanvas = new platform::Canvas(w);
    place(OverlayCanvas, w, 742, -19, 50, 50, LT);
    setUpCanvas(OverlayCanvas);
    OverlayCanvas->onPaint = [this](platform::Graphics& g) { OverlayCanvas_Paint(g); };

    shareListWheel = new platform::ProgressWheel(w);
    place(shareListWheel, w, -44, 90, 16, 16, T);
    shareListWheel->setVisible(false);
}

// The splitter between the share list and the two boxes below it.
void MainConfig::createSplitter()
{
    QWidget* w = contentArea();
    WindowSplitter1 = new platform::WindowSplitter(w);
    place(WindowSplitter1, w, 20, 213, 560, 5, LRB);
    WindowSplitter1->setMinBeforeArea(60);
    WindowSplitter1->setMinAfterArea(80);
    WindowSplitter1->installEventFilter(this); // its Open event: the first Show
}

// The top right corner: the donation link, and the update notice that covers it once shown.
void MainConfig::createTopRightLabels()
{
    QWidget* w = contentArea();
    const QFont small = toolbox::fonts::smallSystem();
    donateLabel = new platform::Label(translationStrings::Donate(), w);
    place(donateLabel, w, 357, 4, 223, 20, LT);
    setUpLabel(donateLabel, small, Qt::AlignRight, QColor(0x33, 0x00, 0xFF));
    donateLabel->setBold(true);
    donateLabel->setUnderline(true);
    donateLabel->setCursor(Qt::PointingHandCursor);
    donateLabel->onMouseDown = [this](int x, int y) { return donateLabel_MouseDown(x, y); };

    // updateLabel: hidden until an update is announced.
    updateLabel = new LinkingStaticText(translationStrings::updateLabelText(), w);
    place(updateLabel, w, 356, 4, 223, 20, LT);
    setUpLabel(updateLabel, small, Qt::AlignRight, QColor(0x99, 0x00, 0x00));
    updateLabel->setBold(true);
    updateLabel->setUnderline(true);
    updateLabel->mColorOrig = QColor(0, 0, 0);
    updateLabel->setVisible(false);
    updateLabel->onOpen = [this] { updateLabel_Open(); };
}

// The keyboard focus order: within each container its members by their Tab numbers,
// a container's own members taking its place in its container's order.
void MainConfig::applyTabOrder()
{
    using Entry = std::pair<int, QWidget*>;
    const auto orderOf = [](std::vector<Entry> entries) {
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
        std::vector<QWidget*> out;
        for (const Entry& e : entries)
            out.push_back(e.second);
        return out;
    };

    const std::vector<QWidget*> server = orderOf({{0, Label4}, {1, StatusNSImage}, {2, sambaMasterSwitch}, {3, Label1},
                                                  {4, netbiosNameF}, {5, Label2}, {6, descriptionF},
                                                  {7, saveAllButton}, {8, statusWheel}, {9, MacLockButton1}});
    const std::vector<QWidget*> detailsCanvas = orderOf({{0, ShareDescriptionField}, {1, shareReadOnlyCheckbox},
                                                         {2, shareGuestCheckbox}, {3, Label7}, {4, ShareNameField},
                                                         {5, Label6}, {6, selectPathMenu}, {7, Label8}});
    std::vector<QWidget*> pane;
    for (QWidget* c : orderOf({{0, Label5}, {0, advShareConfigList}, {0, advServerConfigList},
                               {1, shareDetailsCancelButton1}, {2, shareDetailsButton1}, {2, shareDetailsButton11},
                               {3, shareDetailsCancelButton}, {9, shareDetailsButton}, {10, DetailsCanvas}})) {
        if (c == DetailsCanvas)
            pane.insert(pane.end(), detailsCanvas.begin(), detailsCanvas.end());
        else
            pane.push_back(c);
    }
    const std::vector<QWidget*> advanced =
        orderOf({{0, AddNewSharedDriveButton}, {1, AdvancedSharedDetailsButton}, {2, AdvancedSettingsButton},
                 {3, ReInstallButton}, {4, ManageUsersButton}, {5, ManageSharedHomesButton}});

    std::vector<QWidget*> chain;
    for (QWidget* c : orderOf({{0, shareListWheel}, {1, serverDetailsBox}, {2, shareList}, {3, WindowSplitter1},
                               {4, sharedDriveDetailsBox}, {5, advancedSettingsBox}, {6, OverlayCanvas},
                               {7, donateLabel}, {8, updateLabel}})) {
        if (c == serverDetailsBox)
            chain.insert(chain.end(), server.begin(), server.end());
        else if (c == sharedDriveDetailsBox)
            chain.insert(chain.end(), pane.begin(), pane.end());
        else if (c == advancedSettingsBox)
            chain.insert(chain.end(), advanced.begin(), advanced.end());
        else
            chain.push_back(c);
    }
    // Only the controls that take the focus join the chain.
    std::vector<QWidget*> focusable;
    for (QWidget* c : chain) {
        if (c->focusPolicy() & Qt::TabFocus)
            focusable.push_back(c);
    }
    for (size_t i = 1; i < focusable.size(); ++i)
        setTabOrder(focusable[i - 1], focusable[i]);
}

/*
 * Builds the help window's controls in code at fixed positions, then fills in texts that depend on
 * the product when the window opens. The constructor sets up the frame and white background and
 * calls _CreateControls0, which also gives the link labels their addresses. Titles and labels hold
 * placeholders until onOpen replaces them. While the window is in use, onEnableMenuItems marks it
 * in the menus; onClose undoes part of that and clears the application's pointer, so that the next
 * request for help builds a new window.
 */
#include "app/help_window.h"

#include "app/velmo.h"
#include "platform/anchor_layout.h"
#include "platform/show_url.h"
#include "platform/system_version.h"
#include "platform/text.h"
#include "toolbox/cocoa_menu_item_close.h"
#include "toolbox/donation.h"
#include "toolbox/identity.h"
#include "toolbox/linking_static_text.h"
#include "toolbox/menu_items.h"
#include "toolbox/picture_canvas.h"
#include "toolbox/project_resources.h"
#include "toolbox/translation_strings.h"
#include "toolbox/utils_module.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {

const QString kSupportAddress = QStringLiteral("support@velmo.example.org");
const QString kTwitterAddress = QStringLiteral("https://twitter.com/velmoexample");

// One credit line and the address it opens. The text is read as UTF-8 and the address as Latin-1,
// so an address must stay within Latin-1.
struct Credit {
    const char* line;
    const char* address;
};

// Those whose work the program stands on: the authentication routines, the interface classes, the
// network plug-in, the list box with custom cells, the pictures and the development tools.
const Credit kCredits[6] = {
    {"The sudo project, for the authentication routines", "https://www.sudo.ws/"},
    {"The Qt Project, for the interface classes", "https://www.qt.io/"},
    {"The curl project, for the network plug-in", "https://curl.se/"},
    {"The Velmo developers, for the list box with custom cells", "http://velmo.example.org/"},
    {"The ImageMagick developers, for the tools that drew the icons", "https://imagemagick.org/"},
    {"The GCC developers, for the compiler this program is built with", "https://gcc.gnu.org/"},
};

// A size of 0 or less keeps the application's default size, as the welcome label does with
// systemFont(0, true).
QFont systemFont(qreal points, bool bold)
{
    QFont font;
    if (points > 0)
        font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Scales from the application's default font, so the small texts follow it: a default of 13 points
// gives 11.05.
QFont smallSystemFont(bool bold = false)
{
    QFont font;
    font.setPointSizeF(font.pointSizeF() * 0.85);
    font.setBold(bold);
    return font;
}

using platform::AnchorBottom;
using platform::AnchorLeft;
using platform::AnchorRight;
using platform::AnchorTop;

// Creates a named control and places it. The rectangle is in the coordinates of the window's
// content even when the parent is a group box: the last credit has top 504, although its box is
// only 135 high and starts at 397. Pass the content area as window, not the parent.
template <class Control>
Control* make(QWidget* parent, const QWidget* window, const QString& name, const QString& text, const QRect& windowRect,
              platform::Anchors locks)
{
    // The Qt parent owns the control and deletes it, so the window's member pointers must not be
    // deleted by hand.
    auto* control = new Control(text, parent);
    control->setObjectName(name);
    platform::anchors::place(control, window, windowRect, locks);
    return control;
}

} // namespace

HelpWindow::HelpWindow() : platform::Window(Frame::Document)
{
    // Both placeholders stay in the title until onOpen, which fills {AppName} first and #HelpTitle
    // second.
    setTitle(QStringLiteral("{AppName} - #HelpTitle"));
    setContentSize(498, 552);
    setContentSizeLimits(QSize(64, 64), QSize(32000, 32000));
    setResizable(false);
    QPalette white = contentArea()->palette();
    white.setColor(QPalette::Window, Qt::white);
    contentArea()->setPalette(white);
    // Without this a plain child widget does not paint its palette's Window colour, and the white
    // set above would not show.
    contentArea()->setAutoFillBackground(true);
    _CreateControls0();
    addMenuHandler(QStringLiteral("windowClose"), [this] { return windowClose_Action(); });
}

void HelpWindow::_CreateControls0()
{
    QWidget* content = contentArea();

    // The group box comes first because the help text and the three large links take it as their
    // parent.
    GroupBox1 = make<QGroupBox>(content, content, QStringLiteral("GroupBox1"), QString(), QRect(10, 31, 471, 296),
                                AnchorLeft | AnchorTop | AnchorRight);

    helpText = make<QLabel>(GroupBox1, content, QStringLiteral("helpText"),
                            platform::text::forDisplay(translationStrings::BasicHelpText()), QRect(16, 64, 456, 205),
                            AnchorLeft | AnchorTop | AnchorRight);
    helpText->setFont(smallSystemFont());
    helpText->setWordWrap(true);
    helpText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    helpText->setTextInteractionFlags(Qt::TextSelectableByMouse);

    StaticText11 = make<LinkingStaticText>(GroupBox1, content, QStringLiteral("StaticText11"),
                                   translationStrings::Clickheretorequestsupportviaemail(), QRect(16, 256, 456, 36),
                                   AnchorLeft | AnchorRight | AnchorBottom);
    StaticText112 = make<LinkingStaticText>(GroupBox1, content, QStringLiteral("StaticText112"),
                                    translationStrings::ClickheretocontactTwitteraccount(), QRect(16, 286, 456, 36),
                                    AnchorLeft | AnchorRight | AnchorBottom);
    StaticText111 = make<LinkingStaticText>(GroupBox1, content, QStringLiteral("StaticText111"),
                                    translationStrings::ClickHereToVisitWebpage(), QRect(16, 32, 456, 36),
                                    AnchorLeft | AnchorRight);
    for (LinkingStaticText* link : {StaticText11, StaticText112, StaticText111}) {
        link->setFont(systemFont(15, true));
        link->setAlignment(Qt::AlignCenter);
    }

    // Top 537 plus height 15 gives 552, the content height set in the constructor, so this line
    // ends exactly at the lower edge. onOpen replaces the placeholder text.
    StaticText1 = make<QLabel>(content, content, QStringLiteral("StaticText1"), QStringLiteral("{AppCopyright}"),
                               QRect(10, 537, 471, 15), AnchorLeft | AnchorRight | AnchorBottom);
    StaticText1->setFont(systemFont(9, false));
    StaticText1->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Label1 = make<QLabel>(content, content, QStringLiteral("Label1"), translationStrings::WelcomeToAppLabel(),
                          QRect(37, 6, 425, 20), AnchorLeft | AnchorTop);
    Label1->setFont(systemFont(0, true));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);

    GroupBox2 = make<QGroupBox>(content, content, QStringLiteral("GroupBox2"), translationStrings::SpecialThanksto(),
                                QRect(10, 397, 471, 135), AnchorLeft | AnchorTop | AnchorRight);
    GroupBox2->setFont(smallSystemFont(true));

    // These two arrays, kCredits and the credits member share one index, so a credit added or
    // removed must change all four and the bounds of both loops. The tops are spaced by hand, 15
    // to 17 apart, not by a fixed step.
    static const char* const names[6] = {"Label2", "Label21", "Label211", "Label2111", "Label211111", "Label2111111"};
    static const int tops[6] = {423, 439, 456, 472, 487, 504};
    for (int i = 0; i < 6; ++i) {
        credits[i] = make<LinkingStaticText>(GroupBox2, content, QString::fromLatin1(names[i]), QString::fromUtf8(kCredits[i].line),
                                     QRect(20, tops[i], 372, 20), AnchorLeft | AnchorTop);
        // Qt hands a parent's font down to its children, so without this the credits would take
        // the bold of GroupBox2.
        credits[i]->setFont(smallSystemFont());
    }

    // Built without make(), which passes a text and then the parent; this constructor takes the
    // parent first and then a picture.
    auto* donate = new PictureCanvas(content, PayPalDonateBtn());
    donate->setObjectName(QStringLiteral("Canvas1"));
    platform::anchors::place(donate, content, QRect(173, 334, 144, 47), AnchorLeft | AnchorTop);
    donate->setCursor(Qt::PointingHandCursor);
    // The donation address is asked for at each click, not stored when the window is built.
    donate->onMouseDown = [] {
        platform::showURL(DonationURL());
        return false;
    };
    // Canvas1 is a plain QWidget pointer, so the click handler has to be set through the local
    // pointer, which still has the full type.
    Canvas1 = donate;

    // Each link label learns its address when it opens.
    StaticText11->url = supportMailAddress();
    StaticText112->url = kTwitterAddress;
    // The time and system version are taken once, while the window is built; a click an hour later
    // still sends this moment.
    StaticText111->url = productPageAddress(QDateTime::currentDateTime(), platform::systemVersionNumbers());
    for (int i = 0; i < 6; ++i)
        credits[i]->url = QString::fromLatin1(kCredits[i].address);
}

QString HelpWindow::supportMailAddress()
{
    // Only the subject is encoded. The scheme and "?subject=" must stay literal, or they would no
    // longer separate the parts of the address.
    return QStringLiteral("mailto:") + kSupportAddress + QStringLiteral("?subject=") +
           UtilsModule::encodeURL(translationStrings::VelmoQuestion());
}

QString HelpWindow::productPageAddress(const QDateTime& when, const std::array<int, 3>& systemVersion)
{
    // Minor and bug numbers get two decimal digits each, so both must stay below 100 for the
    // result to be unambiguous: 14.6.1 gives 140000 + 600 + 1 = 140601.
    const int folded = systemVersion[0] * 10000 + systemVersion[1] * 100 + systemVersion[2];
    // The date and time hold a blank, which an address cannot carry as it is.
    const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).replace(QLatin1Char(' '), QStringLiteral("%20"));
    return QStringLiteral("http://") + identity::makerHost() + QStringLiteral("/velmo/?support=") + QString::number(folded) +
           QStringLiteral("&date=") + stamp;
}

bool HelpWindow::windowClose_Action()
{
    close();
    return true;
}

// Runs after the constructor, so the controls whose texts are replaced here already exist.
void HelpWindow::onOpen()
{
    UtilsModule::ReplaceAppStrings(this);
    // The title is handled apart from the controls. The translated help title goes in last, so its
    // own text is not searched for application placeholders.
    setTitle(platform::text::replaceAll(UtilsModule::ReplaceAppStrings(title()), QStringLiteral("#HelpTitle"),
                                        translationStrings::HelpTitle()));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect main = screen->geometry();
        // Puts the window near the right edge of the primary screen and keeps its height: on a
        // screen 1920 wide starting at 0, x becomes 1920 - 498 - 60 = 1362. Adding main.left()
        // keeps this right when the screen does not start at 0. With no primary screen the window
        // stays where it is.
        move(main.left() + main.width() - contentSize().width() - 60, y());
    }
}

void HelpWindow::onEnableMenuItems()
{
    if (frame() == Frame::Document) {
        // The Help command is ticked and greyed here, as the window it would show is already
        // there. Each menu item is tested for null before use.
        if (platform::MenuItem* item = itemHelp()) {
            item->setChecked(true);
            item->setEnabled(false);
        }
    }
    if (CocoaMenuItemClose* item = WindowClose())
        item->setEnabled(true);
    if (platform::MenuItem* item = WindowHelpTitle())
        item->setEnabled(true);
    // The ticks of the two Window menu entries are set as a pair, so that the menu marks the help
    // window and not the main one.
    if (platform::MenuItem* item = WindowMainWindow())
        item->setChecked(false);
    if (platform::MenuItem* item = WindowHelpTitle())
        item->setChecked(true);
}

void HelpWindow::onClose()
{
    // Clearing the pointer lets Velmo::ShowHelp create a new window next time instead of showing
    // this closed one. App() can be null when there is no application object.
    if (Velmo* app = App())
        app->setHelpWindow(nullptr);
    // Undoes the enabling done by ShowHelp and the tick set in onEnableMenuItems.
    if (platform::MenuItem* item = WindowHelpTitle()) {
        item->setEnabled(false);
        item->setChecked(false);
    }
}

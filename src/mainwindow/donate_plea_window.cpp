/*
 * Builds the donation sheet and records the user's answer in the preferences. instance() hands out
 * the open sheet or creates one, and the constructor lays out its controls once. Cancel only
 * closes the sheet, and closing stores the reminder time. Toggling the box writes its keys at once
 * and leaves the sheet open.
 */
#include "mainwindow/donate_plea_window.h"

#include "platform/anchor_layout.h"
#include "platform/message_dialog.h"
#include "platform/preferences_domain.h"
#include "platform/show_url.h"
#include "platform/text.h"
#include "platform/ticks.h"
#include "toolbox/donation.h"
#include "toolbox/picture_canvas.h"
#include "toolbox/project_resources.h"
#include "toolbox/translation_strings.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// Scales the application's default font, so 13 points become 11.05.
QFont smallSystemFont()
{
    QFont font;
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

} // namespace

DonatePleaW* DonatePleaW::instance()
{
    // The QPointer turns null when the sheet is destroyed; isClosed() covers a sheet that was
    // closed but whose object still exists.
    static QPointer<DonatePleaW> sheet;
    if (!sheet || sheet->isClosed())
        sheet = platform::Window::create<DonatePleaW>();
    return sheet;
}

DonatePleaW::DonatePleaW() : platform::Window(Frame::Sheet)
{
    setTitle(QStringLiteral("Untitled"));
    setContentSize(336, 328);
    setContentSizeLimits(QSize(64, 64), QSize(32000, 32000));
    _CreateControls0();
}

void DonatePleaW::_CreateControls0()
{
    QWidget* content = contentArea();

    PushButton1 = new QPushButton(QStringLiteral("Cancel"), content);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    platform::anchors::place(PushButton1, content, QRect(12, 271, 80, 20), platform::AnchorLeft | platform::AnchorBottom);
    PushButton1->setAutoDefault(false);
    setCancelButton(PushButton1);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    auto* donate = new PictureCanvas(content, PayPalDonateBtn());
    donate->setObjectName(QStringLiteral("Canvas1"));
    // The right edge, 180 + 144 = 324, matches the letter's (12 + 312) and leaves 12 of the 336
    // content width; the right and bottom anchors keep that margin when the sheet is resized.
    platform::anchors::place(donate, content, QRect(180, 271, 144, 47), platform::AnchorRight | platform::AnchorBottom);
    donate->onMouseDown = [this] { return Canvas1_MouseDown(); };
    donate->setCursor(Qt::PointingHandCursor);
    Canvas1 = donate;

    Label1 = new QLabel(platform::text::forDisplay(translationStrings::donatePleaLetter()), content);
    Label1->setObjectName(QStringLiteral("Label1"));
    platform::anchors::place(Label1, content, QRect(12, 8, 312, 258),
                             platform::AnchorLeft | platform::AnchorTop | platform::AnchorRight | platform::AnchorBottom);
    Label1->setFont(smallSystemFont());
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setTextInteractionFlags(Qt::NoTextInteraction);

    // The signature stands inside the letter.
    auto* signature = new PictureCanvas(Label1, FirmaFake());
    signature->setObjectName(QStringLiteral("Canvas2"));
    platform::anchors::place(signature, content, QRect(118, 224, 100, 44), platform::AnchorLeft | platform::AnchorTop);
    Canvas2 = signature;

    CheckBox1 = new QCheckBox(translationStrings::IveDonated(), content);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    platform::anchors::place(CheckBox1, content, QRect(12, 298, 104, 20), platform::AnchorLeft | platform::AnchorBottom);
    // Set before toggled is connected, so building the sheet cannot run CheckBox1_Action.
    CheckBox1->setChecked(false);
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1_Action(); });

    // Focus order: the button, the donate button, the letter, the box.
    setTabOrder(PushButton1, CheckBox1);
}

void DonatePleaW::PushButton1_Action()
{
    close();
}

bool DonatePleaW::Canvas1_MouseDown()
{
    platform::showURL(DonationURL());
    return false;
}

void DonatePleaW::CheckBox1_Action()
{
    // A missing notifiedDonation key means no notice has been sent. The key is written below, so
    // ticking and then unticking the box sends one notice, not two.
    if (platform::isNil(platform::copyAppValue(QStringLiteral("notifiedDonation"))))
        donation::sendDonationNotice();
    // This key follows the box, so unticking stores false again, whereas notifiedDonation stays
    // true.
    platform::setAppValue(QStringLiteral("donated"), CheckBox1->isChecked());
    platform::setAppValue(QStringLiteral("notifiedDonation"), true);
    platform::setAppValue(QStringLiteral("lastReminded"), QString::number(platform::ticks()));
    // Synchronized before the message, so that storing the answer does not wait for the user to
    // dismiss it.
    platform::appSynchronize();

    platform::showMessage(translationStrings::thanksDonation());
}

// Returning false lets the close go ahead, also when the application is quitting; true would keep
// the sheet open.
bool DonatePleaW::onCancelClose(bool appQuitting)
{
    Q_UNUSED(appQuitting);
    donation::storeLastReminded();
    return false;
}

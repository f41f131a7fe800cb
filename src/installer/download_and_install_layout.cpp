// The installer sheet's controls and members, made in their creation order with their places in
// window coordinates. The sheet is not resizable, so no control follows the window's edges.
#include "installer/download_and_install.h"

#include "installer/image_download.h"
#include "installer/installer_texts.h"
#include "platform/anchor_layout.h"
#include "platform/async_shell.h"
#include "platform/cooperative_thread.h"
#include "platform/html_viewer.h"
#include "platform/label.h"
#include "platform/page_panel.h"
#include "platform/progress_bar.h"
#include "platform/progress_wheel.h"
#include "platform/rounded_rectangle.h"
#include "platform/timer.h"
#include "service/authorization_shell.h"
#include "toolbox/picture_canvas.h"
#include "toolbox/project_resources.h"
#include "toolbox/translation_strings.h"

#include <QGroupBox>
#include <QPushButton>
#include <QShortcut>

namespace {

// Builds the sheet's controls, then its download, shells, worker and timers, and ties their
// signals to the sheet's handlers. Every control goes through placed(), which names it, positions
// it in window coordinates whatever its parent is, and hands it back with its own type so that
// creation and placing fit in one expression. CreateControls() has to run before CreateMembers(),
// which starts the timers. The handlers tied here are the entry points to the page flow, the
// download and the display.
template <class W>
W* placed(W* control, const char* name, const QWidget* window, int left, int top, int width, int height)
{
    control->setObjectName(QString::fromLatin1(name));
    platform::anchors::place(control, window, QRect(left, top, width, height), platform::AnchorLeft | platform::AnchorTop);
    return control;
}

// The framework's "&&" is a literal ampersand; Qt reads "&&" the same way.
QPushButton* button(QWidget* page, const QString& caption)
{
    auto* made = new QPushButton(caption, page);
    // Qt lets an auto-default button in a dialog take over the default role when it gets the
    // focus. Switching that off leaves the role to setDefault(), and pressDefaultButton() relies
    // on isDefault() to find its button.
    made->setAutoDefault(false);
    return made;
}

// A heading is bold and of size 16; the other labels keep the label's own font.
platform::Label* label(QWidget* page, const QString& text, bool heading = false)
{
    auto* made = new platform::Label(text, page);
    if (heading) {
        made->setBold(true);
        made->setTextSize(16);
    }
    return made;
}

} // namespace

void DownloadAndInstall::CreateControls()
{
    // The parent decides on which page a control shows, while w is the origin its coordinates
    // count from, even for controls nested deeper.
    QWidget* w = contentArea();
    TabPanel1 = placed(new QGroupBox(w), "TabPanel1", w, 20, 14, 556, 322);
    // The pages are numbered 0 to 2 here, while installPanels_Change() counts them 1 to 3.
    installPanels = placed(new platform::PagePanel(3, TabPanel1), "installPanels", w, 20, 14, 556, 316);
    QWidget* page1 = installPanels->page(0);
    QWidget* page2 = installPanels->page(1);
    QWidget* page3 = installPanels->page(2);

    PushButton19 = placed(button(page1, translationStrings::cancelPrompt()), "PushButton19", w, 30, 301, 101, 20);
    OK0b = placed(button(page1, translationStrings::OkHelpMeInstall()), "OK0b", w, 303, 301, 263, 20);
    OK1b = placed(button(page2, translationStrings::DownloadAndInstallPackage()), "OK1b", w, 304, 301, 262, 20);
    // Only a starting value: installPanels_Change() sets the default role of all three OK buttons
    // anew for each page.
    OK1b->setDefault(true);
    PushButton20 = placed(button(page2, translationStrings::cancelPrompt()), "PushButton20", w, 30, 301, 125, 20);
    // The three buttons of page 2 share one row with gaps of 12: 30 to 155, 167 to 292 and 304 to
    // 566.
    PushButton22 = placed(button(page2, translationStrings::OnlyDownload()), "PushButton22", w, 167, 301, 125, 20);

    // Made on page 1 but shared with page 2: installPanels_Change() moves it to the page shown.
    // Its right edge, 30 + 536 = 566, lines up with that of the OK buttons, and its bottom, 22 +
    // 267 = 289, ends 12 above them.
    RoundRectangle1 = placed(new platform::RoundRectangle(page1), "RoundRectangle1", w, 30, 22, 536, 267);
    RoundRectangle1->setCornerSize(16, 16);
    // As a child of the frame the viewer moves along with it from page to page. It lies 8 inside
    // the frame at the left, top and right: 38 - 30, 30 - 22 and 566 - 558.
    ThisHTMLViewer = placed(new platform::HtmlViewer(RoundRectangle1), "ThisHTMLViewer", w, 38, 30, 520, 246);
    ThisHTMLViewer->setEnabled(false);
    // Stays hidden until installPanels_Change() shows it, just before it loads a text.
    ThisHTMLViewer->hide();

    // Cancel ends at 155 and OK2b starts at 304; the donate picture, from 157 to 301, has to fit
    // between them.
    PushButton24 = placed(button(page3, translationStrings::cancelPrompt()), "PushButton24", w, 30, 301, 125, 20);
    OK2b = placed(button(page3, translationStrings::ConfigureSharedDisks()), "OK2b", w, 304, 301, 262, 20);
    OK2b->setDefault(true);
    // showSetUpSteps() enables it when the last step has finished, and failInstall() disables it
    // again.
    OK2b->setEnabled(false);
    DownLabel = placed(label(page3, translationStrings::DownloadingInstaller(), true), "DownLabel", w, 38, 22, 283, 20);
    DownBar = placed(new platform::ProgressBar(page3), "DownBar", w, 38, 49, 520, 20);
    InstallLabel = placed(label(page3, translationStrings::SoftwareInstall(), true), "InstallLabel", w, 38, 96, 283, 20);
    InstallProgress = placed(new platform::ProgressBar(page3), "InstallProgress", w, 38, 123, 520, 20);
    downInfoLabel = placed(label(page3, QStringLiteral("\u2026")), "downInfoLabel", w, 38, 70, 520, 20);
    // The ellipsis is cleared by InstallInfoLabel_Open() when the sheet opens; the "install" state
    // writes the first real text.
    InstallInfoLabel = placed(label(page3, QStringLiteral("\u2026")), "InstallInfoLabel", w, 38, 140, 520, 20);
    disableLabel = placed(label(page3, translationStrings::EnvironmentSetUp(), true), "disableLabel", w, 38, 167, 283, 20);
    // The rows are not made in the order they are seen: by their top edges, 192, 213, 235 and 257,
    // they read 1, 2, 3, 4.
    disableOrigInfo2 = placed(label(page3, translationStrings::GetServiceLaunchScripts()), "disableOrigInfo2", w, 59, 213, 262, 20);
    disableOrigInfo3 = placed(label(page3, translationStrings::VerifyServiceLaunchScripts()), "disableOrigInfo3", w, 59, 235, 233, 20);
    disableOrigInfo1 = placed(label(page3, translationStrings::DisablingOriginalServices()), "disableOrigInfo1", w, 59, 192, 233, 20);
    // Each wheel shares its place with the tick picture of its row, as only one of them is meant
    // to show at a time. The pictures are 18 wide and end at 56, just before the texts at 59.
    ProgressWheel1 = placed(new platform::ProgressWheel(page3), "ProgressWheel1", w, 38, 193, 16, 16);
    ProgressWheel2 = placed(new platform::ProgressWheel(page3), "ProgressWheel2", w, 38, 215, 16, 16);
    ProgressWheel3 = placed(new platform::ProgressWheel(page3), "ProgressWheel3", w, 38, 237, 16, 16);
    Canvas2 = placed(new PictureCanvas(page3, accept()), "Canvas2", w, 38, 213, 18, 18);
    Canvas3 = placed(new PictureCanvas(page3, accept()), "Canvas3", w, 38, 235, 18, 18);
    Canvas1 = placed(new PictureCanvas(page3, accept()), "Canvas1", w, 38, 192, 18, 18);
    disableOrigInfo4 = placed(label(page3, translationStrings::StartSambaServices()), "disableOrigInfo4", w, 59, 257, 233, 20);
    Canvas4 = placed(new PictureCanvas(page3, accept()), "Canvas4", w, 38, 257, 18, 18);
    ProgressWheel4 = placed(new platform::ProgressWheel(Canvas4), "ProgressWheel4", w, 38, 257, 16, 16);
    // The donate picture is 144 x 47: a 26-pixel-high canvas cut it at its bottom edge. Its whole
    // height fits between the set-up rows and the bottom of the page, beside the buttons.
    Canvas5 = placed(new PictureCanvas(page3, PayPalDonateBtn()), "Canvas5", w, 157, 283, 144, 47);
    // The picture is a plain canvas, not a button, so the cursor is what shows that it can be
    // clicked.
    Canvas5->setCursor(Qt::PointingHandCursor);
    // No step has begun yet, so wheels and ticks start hidden; showSetUpSteps() brings them out
    // row by row.
    for (QWidget* hidden : std::initializer_list<QWidget*>{ProgressWheel1, ProgressWheel2, ProgressWheel3, Canvas2,
                                                           Canvas3, Canvas1, Canvas4, ProgressWheel4})
        hidden->hide();

    // Set only after all controls exist, because the handler reaches for the frame, the viewer and
    // the OK buttons.
    installPanels->onChange = [this] { installPanels_Change(); };
    // The key handlers call click() on these buttons, so keyboard and mouse arrive at the same
    // actions through these connections.
    connect(PushButton19, &QPushButton::clicked, this, [this] { PushButton19_Action(); });
    connect(OK0b, &QPushButton::clicked, this, [this] { OK0b_Action(); });
    connect(OK1b, &QPushButton::clicked, this, [this] { OK1b_Action(); });
    connect(PushButton20, &QPushButton::clicked, this, [this] { PushButton20_Action(); });
    connect(PushButton22, &QPushButton::clicked, this, [this] { PushButton22_Action(); });
    connect(PushButton24, &QPushButton::clicked, this, [this] { PushButton24_Action(); });
    connect(OK2b, &QPushButton::clicked, this, [this] { OK2b_Action(); });
    Canvas5->onMouseDown = [this] { return Canvas5_MouseDown(); };

    // Qt has separate codes for the main Return key and the keypad's Enter, so each needs its own
    // shortcut.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, [this] { pressDefaultButton(); });
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            [this] { pressCancelButton(); });
}

void DownloadAndInstall::CreateMembers()
{
    // The worker is owned by the unique_ptr; the objects below are given the sheet as their parent
    // instead. It is only made here, not started.
    DownThread = std::make_unique<platform::CooperativeThread>([this] { DownThread_Run(); });

    htskt = new installer::ImageDownload(this);
    connect(htskt, &installer::ImageDownload::progress, this,
            [this](qint64 received, qint64 total) { htskt_ReceiveProgress(received, total); });
    // Verified sets the state to "downloaded", which the next LocalTimer tick picks up to begin
    // the installation. The other four outcomes end in failDownload(), each with its own text.
    connect(htskt, &installer::ImageDownload::finished, this, [this](installer::ImageDownload::Outcome outcome) {
        switch (outcome) {
        case installer::ImageDownload::Outcome::Verified: htskt_DownloadComplete(); break;
        case installer::ImageDownload::Outcome::Failed: htskt_Error(installer::texts::downloadFailed()); break;
        case installer::ImageDownload::Outcome::DigestMismatch:
            htskt_Error(installer::texts::digestMismatch());
            break;
        case installer::ImageDownload::Outcome::Stalled:
            // The limit is asked from the download itself, so the text names the limit actually in
            // force.
            htskt_Error(installer::texts::downloadStalled(htskt->stallLimitMs()));
            break;
        case installer::ImageDownload::Outcome::Oversized: htskt_Error(installer::texts::downloadOversized()); break;
        }
    });

    LocalTimer = new platform::Timer(this);
    LocalTimer->setPeriod(100);
    LocalTimer->onAction = [this] { LocalTimer_Action(); };
    // The timer ticks from the start, ten times a second, but while threadState is still empty no
    // branch matches and the page is left alone.
    LocalTimer->setMode(platform::Timer::ModeMultiple);

    myShell = new service::AuthorizationShell(this);
    // Connected here, before any command can be started, so that no output or completion is
    // missed.
    connect(myShell, &service::AuthorizationShell::DataAvailable, this, [this] { myShell_DataAvailable(); });
    connect(myShell, &service::AuthorizationShell::Completed, this, [this] { myShell_Completed(); });

    tempShell = new platform::AsyncShell(this);
    connect(tempShell, &platform::AsyncShell::dataAvailable, this, [this] { tempShell_DataAvailable(); });
    // The eject run in this shell reports nothing the sheet would act on: its completion is not followed.

    tmPoller = new platform::Timer(this);
    // Ticks every 10 ms, ten times for each tick of LocalTimer, so the queue is served more often
    // than the display is redrawn.
    tmPoller->setPeriod(10);
    tmPoller->onAction = [this] { tmPoller_Action(); };
    tmPoller->setMode(platform::Timer::ModeMultiple);
}

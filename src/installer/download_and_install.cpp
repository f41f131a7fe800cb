// The installer sheet: its accessor, opening, page flow, buttons and closing.
#include "installer/download_and_install.h"

#include "installer/image_download.h"
#include "installer/installer_texts.h"
#include "installer/service_requests.h"
#include "platform/async_shell.h"
#include "platform/cooperative_thread.h"
#include "platform/html_viewer.h"
#include "platform/label.h"
#include "platform/message_dialog.h"
#include "platform/page_panel.h"
#include "platform/rounded_rectangle.h"
#include "platform/show_url.h"
#include "platform/timer.h"
#include "service/authorization_shell.h"
#include "service/main_window_host.h"
#include "toolbox/donation.h"
#include "toolbox/web_service.h"

#include <QPushButton>

namespace {

// Holds the one open sheet and drives its three pages. Opening fetches both introduction texts and
// selects the first page. Each page change then either moves the shared frame with its viewer to
// an introduction page or, on the third page, starts the download. The buttons only advance the
// panel or close the window, and Return and Escape go through those same buttons. Several steps
// run events or ask the service, so the sheet may be closed when they come back, and isClosed() is
// tested before going on.
QPointer<DownloadAndInstall> g_sheet;

void tellPageError(int page)
{
    platform::showMessage(installer::texts::pageError(page));
}

} // namespace

DownloadAndInstall* DownloadAndInstall::instance()
{
    // The QPointer becomes null when the sheet is deleted, but a closed sheet may still exist for
    // a while, so both cases lead to a new one.
    if (!g_sheet || g_sheet->isClosed())
        g_sheet = platform::Window::create<DownloadAndInstall>();
    return g_sheet;
}

DownloadAndInstall* DownloadAndInstall::existingInstance()
{
    return g_sheet && !g_sheet->isClosed() ? g_sheet.data() : nullptr;
}

DownloadAndInstall::DownloadAndInstall() : platform::Window(Frame::Sheet)
{
    setTitle(QStringLiteral("Samba3 for Mac OS X Lion"));
    setContentSize(596, 356);
    setContentSizeLimits(QSize(64, 64), QSize(32000, 32000));
    setResizable(false);
    // Controls come first: CreateMembers() starts LocalTimer, whose handler writes to them.
    CreateControls();
    CreateMembers();
}

DownloadAndInstall::~DownloadAndInstall() = default;

void DownloadAndInstall::onOpen()
{
    // The controls' opening steps come first, then the window's.
    installPanels_Open();
    // installPanels_Open() closes the sheet when a page text is missing, and the remaining steps
    // are then skipped.
    if (isClosed())
        return;
    InstallInfoLabel_Open();
    Event_Open();
}

void DownloadAndInstall::installPanels_Open()
{
    const QString userAgent = webService::userAgent(false);
    for (int page = 1; page <= 2; ++page) {
        QString& screen = page == 1 ? screen1 : screen2;
        // A text already held is not asked for again.
        if (screen.isEmpty())
            screen = installer::askService(QStringLiteral("getPage%1").arg(page), userAgent);
        if (screen.isEmpty()) {
            // Without its pages the sheet has nothing to show: it closes at once.
            tellPageError(page);
            close();
            return;
        }
    }
    installPanels->setValue(0);
    // Selecting the page already shown raises no Change, but the first page is set up all the same.
    installPanels_Change();
}

void DownloadAndInstall::InstallInfoLabel_Open()
{
    InstallInfoLabel->setText(QString());
}

void DownloadAndInstall::Event_Open()
{
    // RoundRectangle1 is made on page 1, where the page change has shown it.
    tmPoller->reset();
    tmPoller->setMode(platform::Timer::ModeMultiple);
}

void DownloadAndInstall::installPanels_Change()
{
    RoundRectangle1->hide();
    // The panel counts from 0 and this method from 1: value 1 is page 2, which is panel page 1
    // again below.
    const int page = installPanels->value() + 1;
    QString text;
    OK0b->setDefault(page == 1);
    OK1b->setDefault(page == 2);
    OK2b->setDefault(page == 3);
    if (page == 1 || page == 2) {
        // Qt moves a reparented widget to its new parent's corner and hides it, so the geometry is
        // saved, put back and the frame shown again.
        const QRect frame = RoundRectangle1->geometry();
        RoundRectangle1->setParent(installPanels->page(page - 1));
        RoundRectangle1->setGeometry(frame);
        RoundRectangle1->show();
        text = page == 1 ? screen1 : screen2;
    } else {
        // Set before the call, because StartDownload() may already move the state on to
        // "downloading", "downloaded" or "failed".
        threadState = QStringLiteral("download");
        StartDownload();
        if (isClosed())
            return;
    }
    repaint();
    platform::doEvents();
    platform::yieldToNextThread();
    if (isClosed())
        return;
    // On page 3 the text is empty and the viewer stays out of sight, as its parent RoundRectangle1
    // was hidden above.
    ThisHTMLViewer->show();
    ThisHTMLViewer->loadPage(text);
}

void DownloadAndInstall::PushButton19_Action()
{
    close();
}

void DownloadAndInstall::OK0b_Action()
{
    installPanels->setValue(installPanels->value() + 1);
}

void DownloadAndInstall::OK1b_Action()
{
    // Goes from value 1 to 2, and that page change starts the download.
    installPanels->setValue(installPanels->value() + 1);
}

void DownloadAndInstall::PushButton20_Action()
{
    close();
}

void DownloadAndInstall::PushButton22_Action()
{
    if (service::MainWindowHost* main = service::MainWindowHost::current())
        main->SendDownloadAndQuit();
    close();
}

void DownloadAndInstall::PushButton24_Action()
{
    close();
}

void DownloadAndInstall::OK2b_Action()
{
    close();
}

bool DownloadAndInstall::Canvas5_MouseDown()
{
    platform::showURL(DonationURL());
    return false;
}

void DownloadAndInstall::pressDefaultButton()
{
    // The buttons sit on different pages, so visibility picks the shown one. OK2b stays disabled
    // until the set-up has finished, and Return does nothing on page 3 before that.
    for (QPushButton* button : {OK0b, OK1b, OK2b}) {
        if (button->isDefault() && button->isVisible() && button->isEnabled()) {
            button->click();
            // Leaving at once matters: clicking OK0b shows page 2 and makes OK1b the visible
            // default, which the next round would click as well.
            return;
        }
    }
}

void DownloadAndInstall::pressCancelButton()
{
    for (QPushButton* button : {PushButton19, PushButton20, PushButton24}) {
        if (button->isVisible() && button->isEnabled()) {
            button->click();
            return;
        }
    }
}

bool DownloadAndInstall::onCancelClose(bool appQuitting)
{
    Q_UNUSED(appQuitting);
    myShell->Destructor();
    // The ejection of the volume, if it runs, goes on by itself.
    tempShell->disconnect(this);
    DownThread->kill();
    // A download under way is abandoned, its partial file deleted.
    htskt->cancel();
    // Both timers are stopped so that no later tick works on a closed sheet.
    LocalTimer->setMode(platform::Timer::ModeOff);
    tmPoller->setMode(platform::Timer::ModeOff);
    return false;
}

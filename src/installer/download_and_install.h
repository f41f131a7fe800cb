#pragma once
// DownloadAndInstall: the installer sheet. Two introduction pages from the maker's web service, then
// a progress page on which the installer image is fetched (or taken from the installer cache) and
// checked, its package installed and the launchd jobs set up by a queue of privileged command lines
// that a cooperative worker thread runs, and the progress shown from their collected output.
//
// The decisions live beside it, free of widgets: download_checks.h and image_download.h (the image),
// installer_volume.h (attaching it), install_queue.h (the queue), installer_output.h and
// progress_formulas.h (what the page shows). The sheet wires them to its controls.
//
// The state word threadState moves: "" → "download" (page 3) → "downloading" → "downloaded" →
// "install" → "installing" → "installed" ↔ "done"; a failure ends in "failed" after its text is
// shown ("installFailed", "jobFilesFailed" and "authErrored" are shown by the next tick of LocalTimer).

#include "platform/folder_item.h"
#include "platform/window.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class PictureCanvas;
class QGroupBox;
class QPushButton;

namespace platform {
class AsyncShell;
class CooperativeThread;
class HtmlViewer;
class Label;
class PagePanel;
class ProgressBar;
class ProgressWheel;
class RoundRectangle;
class Timer;
} // namespace platform

namespace service {
class AuthorizationShell;
}

namespace installer {
class ImageDownload;
}

class DownloadAndInstall : public platform::Window {
    Q_OBJECT
public:
    // The sheet that is open, or a new one (which fetches its introduction pages as it opens).
    static DownloadAndInstall* instance();
    // The sheet that is open, or nullptr.
    static DownloadAndInstall* existingInstance();

    // Controls, in creation order.
    QGroupBox* TabPanel1 = nullptr;
    platform::PagePanel* installPanels = nullptr;
    QPushButton* PushButton19 = nullptr; // page 1: Cancel
    QPushButton* OK0b = nullptr;         // page 1: Ok, help me install the software
    QPushButton* OK1b = nullptr;         // page 2: Download & Install Package
    QPushButton* PushButton20 = nullptr; // page 2: Cancel
    QPushButton* PushButton22 = nullptr; // page 2: Only Download
    platform::RoundRectangle* RoundRectangle1 = nullptr;
    platform::HtmlViewer* ThisHTMLViewer = nullptr;
    QPushButton* PushButton24 = nullptr; // page 3: Cancel
    QPushButton* OK2b = nullptr;         // page 3: Configure Shared Disks
    platform::Label* DownLabel = nullptr;
    platform::ProgressBar* DownBar = nullptr;
    platform::Label* InstallLabel = nullptr;
    platform::ProgressBar* InstallProgress = nullptr;
    platform::Label* downInfoLabel = nullptr;
    platform::Label* InstallInfoLabel = nullptr;
    platform::Label* disableLabel = nullptr;
    platform::Label* disableOrigInfo2 = nullptr;
    platform::Label* disableOrigInfo3 = nullptr;
    platform::Label* disableOrigInfo1 = nullptr;
    platform::ProgressWheel* ProgressWheel1 = nullptr;
    platform::ProgressWheel* ProgressWheel2 = nullptr;
    platform::ProgressWheel* ProgressWheel3 = nullptr;
    PictureCanvas* Canvas2 = nullptr;
    PictureCanvas* Canvas3 = nullptr;
    PictureCanvas* Canvas1 = nullptr;
    platform::Label* disableOrigInfo4 = nullptr;
    PictureCanvas* Canvas4 = nullptr;
    platform::ProgressWheel* ProgressWheel4 = nullptr;
    PictureCanvas* Canvas5 = nullptr; // the donate picture

    // Non-visual members, in creation order.
    std::unique_ptr<platform::CooperativeThread> DownThread;
    installer::ImageDownload* htskt = nullptr;
    platform::Timer* LocalTimer = nullptr;
    service::AuthorizationShell* myShell = nullptr;
    platform::AsyncShell* tempShell = nullptr;
    platform::Timer* tmPoller = nullptr;

    // Properties.
    QString threadState;
    qint64 downTotalBytes = 0;
    qint64 downProgressBytes = 0;
    platform::FolderItem file;   // the installer image
    QString shellResults;        // all output of the queued commands
    QString tempResults;         // the output of the volume's ejection
    bool continueShell = false;  // the running queued command has ended
    QStringList cmds;            // the queue
    int installLine = -1;        // the queue's package installation
    QString jobFilesProblem;     // why the job files were not put in place (state "jobFilesFailed")
    int jobFilesAfter = -1;      // the queue's line after which the job files are put in place
    QString screen1;
    QString screen2;
    QString installerVol;        // the attached image's mount point
    QString expectedDigest;

    // Page flow and buttons.
    void installPanels_Open();
    void installPanels_Change();
    void PushButton19_Action();
    void OK0b_Action();
    void OK1b_Action();
    void PushButton20_Action();
    void PushButton22_Action();
    void PushButton24_Action();
    void OK2b_Action();
    void InstallInfoLabel_Open();
    bool Canvas5_MouseDown();

    // The download.
    void StartDownload();
    void htskt_ReceiveProgress(qint64 received, qint64 total);
    void htskt_DownloadComplete();
    void htskt_Error(const QString& text);

    // The queue.
    void installSoftware();
    void DownThread_Run();
    bool RunAuthenticated(const QString& commandLine);
    // On the worker: starts one line and waits, sleeping, until its output has ended. False when it
    // could not be started.
    bool runQueuedLine(const QString& commandLine);
    void tmPoller_Action();
    void myShell_DataAvailable();
    void myShell_Completed();

    // The display.
    void LocalTimer_Action();
    void tempShell_DataAvailable();

protected:
    DownloadAndInstall();
    ~DownloadAndInstall() override;
    void onOpen() override;
    bool onCancelClose(bool appQuitting) override;

    friend class platform::Window;

private:
    void CreateControls();
    void CreateMembers();
    void Event_Open();
    // A failure: the text on the section's line, its bar stopped, threadState "failed".
    void failDownload(const QString& text);
    void failInstall(const QString& text);
    // The installer section from the "installer:" lines so far: the last percentage and phase.
    void showInstallerProgress();
    void showSetUpSteps();
    void ejectInstallerVolume();
    // On the worker: both launchd job files fetched, checked and put in place. False when one of
    // its commands could not be started.
    bool installJobFiles();
    // Waits, without burning a core, until the shell's program has ended.
    void waitForShell();
    // Return and Escape press the shown page's default and cancel buttons.
    void pressDefaultButton();
    void pressCancelButton();
};

// The installer sheet's display: every 100 ms LocalTimer turns the state word into what page 3 shows,
// from the download's byte counts, the "installer:" lines and the queue's step markers.
#include "installer/download_and_install.h"

#include "installer/installer_output.h"
#include "installer/installer_texts.h"
#include "installer/progress_formulas.h"
#include "installer/samba_probes.h"
#include "platform/label.h"
#include "platform/message_dialog.h"
#include "platform/progress_bar.h"
#include "platform/progress_wheel.h"
#include "service/main_window_host.h"
#include "toolbox/picture_canvas.h"
#include "toolbox/translation_strings.h"

#include <QPushButton>

// Turns threadState, compared without regard to case, into the look of page 3 on each timer tick,
// and moves some states on itself. The download states read the byte counts, while the install
// states read the whole of shellResults anew, so output that arrives between two ticks is not
// lost. "downloaded" starts the queue through installSoftware(), and "installed" becomes "done"
// once the set-up rows are drawn. "done" and "failed" match no branch, so the page then stays as
// it was left.
void DownloadAndInstall::LocalTimer_Action()
{
    const auto is = [this](const char* word) { return threadState.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; };
    if (is("download")) {
        DownLabel->setVisible(true);
        DownLabel->setEnabled(true);
        // A maximum of 0 shows a busy bar, as no share of the download is known yet.
        DownBar->setMaximum(0);
        DownBar->setVisible(true);
        DownBar->setEnabled(true);
        downInfoLabel->setText(QString());
        downInfoLabel->setVisible(true);
        downInfoLabel->setEnabled(true);
    } else if (is("downloading")) {
        // Both counts start at 0, and without a positive total there is no share to work out, so
        // the bar stays busy until both are positive.
        if (downTotalBytes > 0 && downProgressBytes > 0) {
            DownBar->setMaximum(100);
            DownBar->setValue(installer::downloadBarValue(downProgressBytes, downTotalBytes));
            downInfoLabel->setText(installer::downloadText(downProgressBytes, downTotalBytes));
        }
    } else if (is("downloaded")) {
        DownBar->setMaximum(100);
        DownBar->setValue(100);
        downInfoLabel->setText(translationStrings::DownloadComplete());
        // The state moves before the call: a tick arriving during installSoftware() would
        // otherwise find "downloaded" again and start a second installation, and setting it
        // afterwards would overwrite a state set by the call.
        threadState = QStringLiteral("install");
        installSoftware();
        if (isClosed())
            return;
        DownLabel->setEnabled(false);
        downInfoLabel->setEnabled(false);
        DownBar->setEnabled(false);
    } else if (is("install")) {
        InstallLabel->setEnabled(true);
        InstallProgress->setEnabled(true);
        InstallProgress->setMaximum(0);
        InstallProgress->setValue(0);
        InstallInfoLabel->setEnabled(true);
        InstallInfoLabel->setText(translationStrings::PreparingToInstall());
    } else if (is("installing")) {
        showInstallerProgress();
    } else if (is("installed")) {
        showSetUpSteps();
        // Compared again because the state may have changed while the rows were drawn; only an
        // unchanged "installed" may become "done".
        if (threadState.compare(QLatin1String("installed"), Qt::CaseInsensitive) == 0)
            threadState = QStringLiteral("done");
    } else if (is("installFailed")) {
        // The installer's last phase tells why; only Cancel is left.
        const installer::InstallerProgress progress = installer::readInstallerProgress(shellResults);
        InstallProgress->setMaximum(100);
        InstallProgress->setValue(progress.percent.value_or(0));
        failInstall(progress.phase.trimmed().isEmpty() ? installer::texts::imageUnusable() : progress.phase);
    } else if (is("jobFilesFailed")) {
        // The order matters: showSetUpSteps() dims the installer section and writes the last phase
        // there, and failInstall() then enables it again and puts the problem in its place.
        showSetUpSteps();
        failInstall(jobFilesProblem);
    } else if (is("authErrored")) {
        // Set before the message is shown, so that a tick arriving while it is open does not show
        // it again.
        threadState = QStringLiteral("failed");
        platform::showMessage(translationStrings::AuthenticationCancelledCommandsWillNowStop(), {}, this);
        close();
    }
}

void DownloadAndInstall::failInstall(const QString& text)
{
    InstallLabel->setEnabled(true);
    InstallInfoLabel->setEnabled(true);
    InstallInfoLabel->setText(text);
    // Only a busy bar is changed, to stop its movement; one that shows a percentage keeps it.
    if (InstallProgress->isBusy())
        InstallProgress->setMaximum(100);
    OK2b->setEnabled(false);
    PushButton24->setEnabled(true);
    threadState = QStringLiteral("failed");
}

void DownloadAndInstall::showInstallerProgress()
{
    const installer::InstallerProgress progress = installer::readInstallerProgress(shellResults);
    // Until the output holds a percentage the bar stays as it is, busy from the "install" state.
    if (progress.percent) {
        InstallProgress->setMaximum(100);
        InstallProgress->setValue(*progress.percent);
    }
    if (!progress.phase.trimmed().isEmpty())
        InstallInfoLabel->setText(progress.phase);
}

void DownloadAndInstall::showSetUpSteps()
{
    // The installer's whole output and the end marker after it often arrive between two ticks, so
    // no "installing" tick saw them: the section shows the installer's last phase before it is
    // filled and dimmed, never the "Preparing to install…" of before the installer ran.
    showInstallerProgress();
    // Comes after showInstallerProgress(), which may have set a lower last percentage.
    InstallProgress->setMaximum(100);
    InstallProgress->setValue(100);
    InstallProgress->setEnabled(false);
    InstallInfoLabel->setEnabled(false);
    InstallLabel->setEnabled(false);
    for (QWidget* row : std::initializer_list<QWidget*>{disableLabel, disableOrigInfo1, disableOrigInfo2, disableOrigInfo3})
        row->setEnabled(true);
    // The first wheel turns even before any step marker has come. The loop below hides it again if
    // row 1 is already ticked, so this has to stay ahead of it.
    ProgressWheel1->setVisible(true);

    struct Row {
        platform::Label* text;
        platform::ProgressWheel* wheel;
        PictureCanvas* tick;
    };
    const Row rows[4] = {{disableOrigInfo1, ProgressWheel1, Canvas1},
                         {disableOrigInfo2, ProgressWheel2, Canvas2},
                         {disableOrigInfo3, ProgressWheel3, Canvas3},
                         {disableOrigInfo4, ProgressWheel4, Canvas4}};
    // Only the last step word in the output counts, and the display for all four rows follows from
    // it, so steps that passed between two ticks still get their ticks.
    const installer::StepDisplay steps = installer::stepDisplayFor(installer::lastStepWord(shellResults));
    for (int i = 0; i < 4; ++i) {
        const Row& row = rows[i];
        switch (steps.rows[std::size_t(i)]) {
        case installer::StepRow::Unchanged: break;
        case installer::StepRow::Busy: row.wheel->setVisible(true); break;
        case installer::StepRow::Ticked:
        // Both ticked cases swap the wheel for the tick picture; the dimmed one also greys the
        // tick and its text. A Ticked row 1 with a Busy row 2 hides ProgressWheel1, shows Canvas1
        // and shows ProgressWheel2.
        case installer::StepRow::TickedDimmed: {
            const bool dimmed = steps.rows[std::size_t(i)] == installer::StepRow::TickedDimmed;
            row.wheel->setVisible(false);
            row.tick->setVisible(true);
            row.tick->setEnabled(!dimmed);
            row.text->setEnabled(!dimmed);
            break;
        }
        }
    }
    if (!steps.finished)
        return;
    disableLabel->setEnabled(false);
    if (service::MainWindowHost* main = service::MainWindowHost::current()) {
        // The flags say what the machine holds now, not what the queue hoped for.
        const installer::SambaFlags flags = installer::probeSambaFlags();
        main->noteSambaFound(flags.present, flags.installed, flags.properly);
    }
    // Cancel gives way to OK2b, and with them the keys: Escape now finds no enabled button on page
    // 3, and Return presses OK2b.
    PushButton24->setEnabled(false);
    OK2b->setEnabled(true);
}

// The installer sheet's installation: the image attached and its package found on the main thread,
// then the queue of privileged command lines run by the worker thread DownThread, one line after
// the other, through the sheet's own AuthorizationShell.
#include "installer/download_and_install.h"

#include "installer/install_queue.h"
#include "installer/installer_output.h"
#include "installer/installer_texts.h"
#include "installer/installer_volume.h"
#include "installer/samba_probes.h"
#include "platform/async_shell.h"
#include "platform/cooperative_thread.h"
#include "platform/host_root.h"
#include "platform/label.h"
#include "platform/progress_bar.h"
#include "platform/timer.h"
#include "service/authorization_shell.h"
#include "service/job_file_install.h"
#include "service/launchd_jobs.h"
#include "service/main_window_host.h"
#include "service/privileged_commands.h"
#include "service/program_state.h"
#include "service/run_authenticated.h"
#include "service/samba_status.h"
#include "service/service_commands.h"
#include "toolbox/identity.h"
#include "toolbox/translation_strings.h"

#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The job files' checked fetch runs its commands one by one on the sheet's queue.
class QueueCommands : public service::PrivilegedCommands {
public:
    explicit QueueCommands(DownloadAndInstall& sheet) : m_sheet(sheet) {}
    bool runAndWait(const QString& commandLine, QString* output) override
    {
        const qsizetype before = m_sheet.shellResults.size();
        if (!m_sheet.runQueuedLine(commandLine)) {
            refused = true;
            return false;
        }
        if (output)
            *output = m_sheet.shellResults.mid(before);
        return true;
    }
    bool refused = false;

private:
    DownloadAndInstall& m_sheet;
};

} // namespace

void DownloadAndInstall::installSoftware()
{
    downInfoLabel->setText(translationStrings::MountingSamba3InstallerDiskImage());
    platform::yieldToNextThread();
    platform::doEvents();
    if (isClosed())
        return;

    const installer::OpenedImage opened = installer::openInstallerImage(file.path());
    installerVol = opened.mountPoint;
    if (opened.package.isEmpty()) {
        ejectInstallerVolume();
        failInstall(installer::texts::imageUnusable());
        return;
    }
    downInfoLabel->setText(translationStrings::Samba3InstallerDiskImageIsReady());
    InstallInfoLabel->setText(translationStrings::PreparingToInstall());
    InstallProgress->setMaximum(0);

    installer::QueueInputs inputs;
    inputs.toolPath = service::programState().wrapf.path();
    inputs.packagePath = opened.package;
    // The main window's note may be stale (the switch and start-up roads do not set it): ask too.
    const service::MainWindowHost* main = service::MainWindowHost::current();
    inputs.takeSambaDown = (main && main->wasSambaRunning()) || service::runningSambaDaemons() > 0;
    // Each probe runs to its end before the next starts; only whether it could start counts.
    const QStringList& labels = service::systemSmbJobLabels();
    for (std::size_t i = 0; i < inputs.systemJobProbed.size() && qsizetype(i) < labels.size(); ++i) {
        inputs.systemJobProbed[i] = RunAuthenticated(service::jobProbeLine(labels[qsizetype(i)]));
        if (inputs.systemJobProbed[i])
            waitForShell();
        if (isClosed())
            return;
    }
    const installer::InstallQueue queue = installer::buildInstallQueue(inputs);
    cmds = queue.lines;
    installLine = queue.installLine;
    jobFilesAfter = queue.jobFilesAfter;

    shellResults.clear();
    continueShell = false;
    threadState = QStringLiteral("installing");
    OK2b->setEnabled(false);
    DownThread->start();
}

void DownloadAndInstall::DownThread_Run()
{
    for (int i = 0; i < cmds.size(); ++i) {
        if (!runQueuedLine(cmds[i])) {
            // No Completed will come for a line that did not start: the queue stops here.
            threadState = QStringLiteral("authErrored");
            return;
        }
        if (i == installLine) {
            ejectInstallerVolume();
            if (!installer::installSucceeded(shellResults)) {
                // Nothing of the system is changed after a failed installation.
                threadState = QStringLiteral("installFailed");
                return;
            }
        }
        if (i == jobFilesAfter && !installJobFiles())
            return;
    }
}

bool DownloadAndInstall::runQueuedLine(const QString& commandLine)
{
    tmPoller->setMode(platform::Timer::ModeMultiple);
    if (!RunAuthenticated(commandLine))
        return false;
    // Sleeping, not spinning: the poll timer ends the wait.
    while (!continueShell)
        platform::sleepCurrentThread(5);
    tmPoller->setMode(platform::Timer::ModeOff);
    tmPoller->reset();
    continueShell = false;
    platform::yieldToOthers();
    return true;
}

bool DownloadAndInstall::installJobFiles()
{
    QueueCommands commands(*this);
    QStringList problems;
    for (const service::OwnJob* job : {&service::nmbdJob(), &service::smbdJob()}) {
        const service::JobFileResult result = service::installJobFile(
            commands, *job, service::jobFileAddress(*job), service::programState().wrapf.path());
        if (commands.refused) {
            threadState = QStringLiteral("authErrored");
            return false;
        }
        if (result.outcome != service::JobFileOutcome::Installed)
            problems << service::jobFileProblem(*job, result);
    }
    if (problems.isEmpty())
        return true;
    // A job file that is not in place leaves a Samba that cannot start: the installation has failed,
    // and the sheet says why instead of going on to its last steps.
    jobFilesProblem = problems.join(u'\n');
    threadState = QStringLiteral("jobFilesFailed");
    return false;
}

bool DownloadAndInstall::RunAuthenticated(const QString& commandLine)
{
    return service::runAuthenticated(service::RunAuthenticatedOwner::Installer, *myShell, commandLine,
                                     [this] { tmPoller->setMode(platform::Timer::ModeMultiple); });
}

void DownloadAndInstall::waitForShell()
{
    while (myShell->IsLive() && !isClosed()) {
        myShell->Poll();
        if (myShell->IsLive())
            platform::sleepCurrentThread(5);
    }
}

void DownloadAndInstall::tmPoller_Action()
{
    myShell->Poll();
}

void DownloadAndInstall::myShell_DataAvailable()
{
    shellResults += myShell->ReadAll();
    if (installer::holdsEndMarker(shellResults) && threadState != QLatin1String("failed") &&
        threadState != QLatin1String("authErrored") && threadState != QLatin1String("jobFilesFailed"))
        threadState = QStringLiteral("installed");
}

void DownloadAndInstall::myShell_Completed()
{
    tmPoller->setMode(platform::Timer::ModeOff);
    continueShell = true;
}

void DownloadAndInstall::ejectInstallerVolume()
{
    if (installerVol.isEmpty() || tempShell->isRunning())
        return;
    tempShell->startProgram(platform::hostPath(QStringLiteral("/usr/bin/hdiutil")),
                            {QStringLiteral("eject"), installerVol});
}

void DownloadAndInstall::tempShell_DataAvailable()
{
    tempResults += tempShell->readAll();
}

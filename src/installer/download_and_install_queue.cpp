// The installer sheet's installation: the image attached and its package found on the main thread,
// then the queue of privileged command lines run by the worker thread DownThread, one line after
// the other, through the sheet's own AuthorizationShell.
#include "installer/download_and_install.h"

#include "app/velmo.h"
#include "installer/install_queue.h"
#include "installer/job_file_lines.h"
#include "installer/samba_probes.h"
#include "installer/installer_output.h"
#include "installer/installer_texts.h"
#include "installer/installer_volume.h"
#include "mainwindow/main_config.h"
#include "platform/async_shell.h"
#include "platform/cooperative_thread.h"
#include "platform/host_root.h"
#include "platform/label.h"
#include "platform/progress_bar.h"
#include "platform/timer.h"
#include "service/authorization_shell.h"
#include "service/run_authenticated.h"
#include "toolbox/translation_strings.h"

#include <QPushButton>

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
    inputs.tool = App()->wrapf().shellPath();
    inputs.packagePath = opened.package;
    MainConfig* main = MainConfig::existingInstance();
    inputs.takeSambaDown = (main && main->sambaWasRunning) || installer::sambaRunsNow();
    // Each probe runs to its end before the next starts; only whether it could start counts.
    for (std::size_t i = 0; i < installer::systemSmbJobs().size(); ++i) {
        inputs.systemJobProbed[i] = RunAuthenticated(installer::systemJobProbeLine(installer::systemSmbJobs()[i]));
        if (inputs.systemJobProbed[i])
            waitForShell();
        if (isClosed())
            return;
    }
    inputs.jobFileFetchLines = installer::jobFileFetchLines();
    inputs.jobFileSetUpLines = installer::jobFileSetUpLines();
    const installer::InstallQueue queue = installer::buildInstallQueue(inputs);
    cmds = queue.lines;
    installLine = queue.installLine;

    shellResults.clear();
    continueShell = false;
    threadState = QStringLiteral("installing");
    OK2b->setEnabled(false);
    DownThread->start();
}

void DownloadAndInstall::DownThread_Run()
{
    for (int i = 0; i < cmds.size(); ++i) {
        tmPoller->setMode(platform::Timer::ModeMultiple);
        if (!RunAuthenticated(cmds[i])) {
            // No Completed will come for a line that did not start: the queue stops here.
            threadState = QStringLiteral("authErrored");
            return;
        }
        while (!continueShell)
            platform::sleepCurrentThread(5);
        tmPoller->setMode(platform::Timer::ModeOff);
        tmPoller->reset();
        continueShell = false;
        platform::yieldToOthers();
        if (i == installLine) {
            ejectInstallerVolume();
            if (!installer::installSucceeded(shellResults)) {
                // Nothing of the system is changed after a failed installation.
                threadState = QStringLiteral("installFailed");
                return;
            }
        }
    }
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
        threadState != QLatin1String("authErrored"))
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

void DownloadAndInstall::tempShell_Completed() {}

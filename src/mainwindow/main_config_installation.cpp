// The installation road of the main window: the start-up's state machine (probe and question until
// everything is in place, the user cancels or an answer ends the program), the installation step with
// its keep-or-reset question, the reinstall button, and the download-only road.
#include "mainwindow/main_config.h"

#include "installer/download_and_install.h"
#include "platform/message_dialog.h"
#include "platform/show_url.h"
#include "sambaconfig/samba_defaults.h"
#include "service/forced_quit.h"
#include "service/installation_state.h"
#include "service/installer_address.h"
#include "toolbox/translation_strings.h"
#include "toolbox/utils_module.h"

namespace {

// Holds the one replaceable installer step, shared by showInstallerSheet and the testing setter.
// It is returned by reference so that the setter can replace it in place; until then it is empty,
// and an empty step means the real sheet.
MainConfig::InstallerSheetStep& installerSheetStep()
{
    static MainConfig::InstallerSheetStep step;
    return step;
}

} // namespace

// Each pass works out the state afresh from the three Samba flags, asks one question and carries
// out the answer. The loop ends when all is in place, on GoOn, after the download road, or once
// the window has closed.
void MainConfig::testEnvironment()
{
    for (;;) {
        const service::InstallationState state = service::installationState(sambaPresent, sambaInstalled(), sambaProperly);
        if (state == service::InstallationState::AllOK)
            return;
        const service::InstallationQuestion question = service::installationQuestion(state);
        const int answer = UtilsModule::ShowMessageDialog(this, QStringLiteral("ask"), translationStrings::InstallSambaForMe(),
                                                          translationStrings::cancelPrompt(), question.alternateCaption,
                                                          question.message, question.explanation);
        switch (service::installationStep(state, answer)) {
        case service::InstallationStep::GoOn: return;
        // Cancelling the keep-or-reset question returns here with nothing installed, so the next
        // pass judges the flags again and can repeat the question.
        case service::InstallationStep::InstallSamba: installSamba(); break;
        case service::InstallationStep::DownloadAndQuit: SendDownloadAndQuit(); return;
        case service::InstallationStep::CreateJobFiles: installLaunchScripts(); break;
        }
        // The window can close while a step runs, so this is checked before the base data is
        // filled, and again after it.
        if (isClosed())
            return;
        populateBaseData();
        if (isClosed())
            return;
    }
}

void MainConfig::installSamba()
{
    if (!configFile.path().isEmpty() && configFile.exists()) {
        const int answer = UtilsModule::ShowMessageDialog(
            this, QStringLiteral("ask"), translationStrings::KeepExistingConfigFile(), translationStrings::cancelPrompt(),
            translationStrings::ReSetWithDefaultValues(), translationStrings::ReSetConfigurationFileQ(),
            translationStrings::YouAlreadyHaveAnExistingConfig());
        // Any answer but these two leaves before the installer is shown, with resetConfig as it
        // was.
        if (answer == UtilsModule::kActionButton)
            resetConfig = false;
        else if (answer == UtilsModule::kAlternateButton)
            resetConfig = true;
        else
            return;
    }
    showInstallerSheet();
    if (isClosed())
        return;
    // A kept configuration that is already loaded is not read again; only the defaults are
    // refreshed, and only when the testparm path is known.
    if (resetConfig || !thisConf)
        loadConfigs(true); // asks Samba's defaults anew
    else if (!testParmPath.isEmpty())
        // The Samba installed may have defaults of its own.
        sambaconfig::askSambaDefaultsAgain(testParmPath);
}

void MainConfig::showInstallerSheet()
{
    if (const InstallerSheetStep& step = installerSheetStep()) {
        step(*this);
        return;
    }
    DownloadAndInstall::instance()->showModalWithin(this);
}

// Hands back the step that was set before, so that the caller can restore it afterwards.
MainConfig::InstallerSheetStep MainConfig::setInstallerSheetStepForTesting(InstallerSheetStep step)
{
    InstallerSheetStep previous = std::move(installerSheetStep());
    installerSheetStep() = std::move(step);
    return previous;
}

void MainConfig::ReInstallButton_Action()
{
    sambaWasRunning = sambaRunning;
    if (sambaRunning)
        stopSamba();
    installSamba();
    // Also reached when the question was cancelled, so a service stopped above comes back up. If
    // noteSambaRemoved ran meanwhile, it cleared sambaWasRunning and nothing is started.
    if (sambaWasRunning && !sambaRunning)
        startSamba();
}

void MainConfig::SendDownloadAndQuit()
{
    const QString address = service::installerAddressToOpen(service::fetchInstallerAddress(),
                                                            translationStrings::ManualInstallURL());
    platform::showMessage(translationStrings::WeWillNowSendTheDownloadURL());
    platform::showURL(address);
    service::forcedQuit();
}

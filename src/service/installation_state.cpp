/*
 * Turns three probe results into one state, the state into the texts of a dialog, and the user's
 * answer into the next step. The functions keep nothing between calls; the caller carries the
 * state from one to the next.
 */
#include "service/installation_state.h"

#include "toolbox/translation_strings.h"
#include "toolbox/utils_module.h"

namespace service {

// The first missing piece decides and the later flags are not looked at: false, true, true still
// gives NotPresent.
InstallationState installationState(bool sambaPresent, bool sambaInstalled, bool sambaProperly)
{
    if (!sambaPresent)
        return InstallationState::NotPresent;
    if (!sambaInstalled)
        return InstallationState::NotInstalled;
    if (!sambaProperly)
        return InstallationState::NotProperly;
    return InstallationState::AllOK;
}

InstallationQuestion installationQuestion(InstallationState state)
{
    switch (state) {
    case InstallationState::NotPresent:
        return {translationStrings::SambaNotInstalled(), translationStrings::SambaIsNotPresent(),
                translationStrings::InstallManually()};
    case InstallationState::NotInstalled:
        return {translationStrings::UnknownSambaInstallation(),
                translationStrings::SambaSeemsToBePresentButItHasntBeenInstalledInAWay(),
                translationStrings::InstallManually()};
    case InstallationState::NotProperly:
        return {translationStrings::SambaScriptsNotInstalled(),
                translationStrings::SambaSeemsToBeInstallerButNoLaunchScriptsArePresent(),
                translationStrings::CreateSambaScripts()};
    case InstallationState::AllOK: break;
    }
    return {};
}

InstallationStep installationStep(InstallationState state, int answer)
{
    // Tested before the answer, so that even the action button starts no installation when
    // everything is in place.
    if (state == InstallationState::AllOK)
        return InstallationStep::GoOn;
    switch (answer) {
    case UtilsModule::kActionButton: return InstallationStep::InstallSamba;
    // This button's caption depends on the state, so the choice here must match
    // installationQuestion: NotProperly offers CreateSambaScripts, the other two InstallManually.
    case UtilsModule::kAlternateButton:
        return state == InstallationState::NotProperly ? InstallationStep::CreateJobFiles
                                                        : InstallationStep::DownloadAndQuit;
    // Cancel and any unknown answer end the questions.
    default: return InstallationStep::GoOn;
    }
}

} // namespace service

#pragma once
// The installation state machine of the start-up: what the probes found, the question each state
// asks and what each answer leads to. Start-up asks until everything is in place, the user cancels,
// or an answer ends the program.

#include <QString>

namespace service {

enum class InstallationState { AllOK, NotPresent, NotInstalled, NotProperly };

// In this order: no testparm at all, testparm not in the program's layout, no launchd job file.
// Whether Samba runs plays no part.
InstallationState installationState(bool sambaPresent, bool sambaInstalled, bool sambaProperly);

struct InstallationQuestion {
    QString message;
    QString explanation;
    QString alternateCaption; // the action is always "Install Samba for me", cancel "Cancel"
};

// The question of a state that is not AllOK.
InstallationQuestion installationQuestion(InstallationState state);

enum class InstallationStep { GoOn, InstallSamba, DownloadAndQuit, CreateJobFiles };

// The step an answer of UtilsModule::ShowMessageDialog leads to (UtilsModule::kActionButton and the
// others). GoOn ends the questions.
InstallationStep installationStep(InstallationState state, int answer);

} // namespace service

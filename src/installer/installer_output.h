#pragma once
// Reading the output the installation queue collects: the package installer's "installer:" lines,
// relayed by the privileged tool, and the queue's own step markers ("Velmo:STEPWORD:---text---").
// Fields are separated by ":" and compared without regard to letter case; line ends may be CR, LF
// or CR LF.

#include <QString>

#include <array>
#include <optional>

namespace installer {

struct InstallerProgress {
    // The last percentage line ("installer:%37.5"), its number with the fraction dropped; none before
    // the first one.
    std::optional<int> percent;
    // The text of the last phase line ("installer:PHASE:Validating packages…") whose text is not
    // blank, up to its next ":"; empty when there is none.
    QString phase;
};

InstallerProgress readInstallerProgress(const QString& output);

// True when the package installer reported success: a line "installer: The install was successful.".
bool installSucceeded(const QString& output);

// The queue's end marker of the package installation ("INSTALLED:---Ended---") is in the output.
bool holdsEndMarker(const QString& output);

// The step word of the last step marker line: its second field, when its first is the application's
// name; empty when there is none.
QString lastStepWord(const QString& output);

// How one row of the set-up steps stands.
enum class StepRow {
    Unchanged,
    Busy,         // its wheel turns
    Ticked,       // wheel hidden, tick shown
    TickedDimmed, // ticked, with tick and text disabled
};

struct StepDisplay {
    std::array<StepRow, 4> rows{};
    bool finished = false; // the last step: the installation is complete
};

// The rows for a step word: DISABLE, GETPLISTS, CONFIGPLISTS, INSTALLDONE, STARTSAMBA; any other
// word (INSTALL, INSTALLED, none) makes the first row busy.
StepDisplay stepDisplayFor(const QString& stepWord);

} // namespace installer

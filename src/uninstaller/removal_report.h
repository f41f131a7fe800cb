#pragma once
// What a removal run did, and what the user is told at its end.

#include <QString>
#include <QStringList>

namespace uninstaller {

struct RemovalReport {
    bool removedSomething = false; // a receipt removed, an extra file or installer image deleted
    bool startedAny = false;       // a privileged command was started
    bool cancelled = false;        // a password request was cancelled, which ends the run
    QStringList failures;          // one line a failure: what, ": ", why
};

struct ClosingMessage {
    QString message;
    QString explanation; // the failures, one a line
    bool quits = false;  // the application quits after the message
};

// Everything removed: "Selected items uninstalled. ..." and the quit. Some failures: "Some selected
// items could not be removed. ..." with the failures, and the quit. Nothing removed (nothing was
// ticked, nothing was installed, no start was granted or the request was cancelled first): "Nothing
// was removed." and no quit.
ClosingMessage closingMessageOf(const RemovalReport& report);

// Localized constants of the uninstaller.
QString NothingWasRemoved();
QString SomeItemsCouldNotBeRemoved();

} // namespace uninstaller

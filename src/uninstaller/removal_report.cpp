/*
 * Chooses the closing message by testing a report's cases in order, the first match winning.
 */
#include "uninstaller/removal_report.h"

#include "platform/localized.h"
#include "toolbox/translation_strings.h"

namespace uninstaller {

QString NothingWasRemoved()
{
    return platform::localizedText(QStringLiteral("uninstallw.NothingWasRemoved"), QStringLiteral("Nothing was removed."));
}

QString SomeItemsCouldNotBeRemoved()
{
    return platform::localizedText(QStringLiteral("uninstallw.SomeItemsCouldNotBeRemoved"),
                                   QStringLiteral("Some selected items could not be removed. The application will now quit."));
}

ClosingMessage closingMessageOf(const RemovalReport& report)
{
    // Failures without anything removed only count when a command ran and the user did not stop it.
    if (!report.removedSomething && (report.failures.isEmpty() || !report.startedAny || report.cancelled))
        return {NothingWasRemoved(), {}, false};
    // A run that removed something shows its failures even if it was cancelled later; one that
    // removed nothing gets here only uncancelled and with a command started.
    if (!report.failures.isEmpty())
        return {SomeItemsCouldNotBeRemoved(), report.failures.join(u'\n'), true};
    // Something was removed and no failure was recorded; a cancelled run can end here too.
    return {translationStrings::SelectedItemsUninstalled(), {}, true};
}

} // namespace uninstaller

/*
 * Turns a key press and the current selection into the question to ask before a share is deleted;
 * it only builds texts, and an empty result means there is nothing to ask.
 */
#include "sambaconfig/share_deletion.h"

#include "toolbox/translation_strings.h"

namespace sambaconfig {

std::optional<ShareDeletionQuestion> shareDeletionQuestion(const QString& key, const QStringList& names,
                                                           const QList<int>& selected)
{
    // The ASCII characters Delete and Backspace.
    if (key != QStringLiteral("\x7f") && key != QStringLiteral("\x08"))
        return std::nullopt;
    // The size test comes first because first() needs a non-empty list; the range test keeps
    // names.at() below valid, so an empty names list refuses any row.
    if (selected.size() != 1 || selected.first() < 0 || selected.first() >= names.size())
        return std::nullopt;

    ShareDeletionQuestion question;
    question.row = selected.first();
    question.message = translationStrings::DeleteSharedDrive();
    question.explanation = names.size() == 1 ? translationStrings::YouAreAboutToDeleteYourOnlySharedDrive()
                                             : translationStrings::YouAreAboutToDeleteOneOfYourSharedDrives();
    const QString& name = names.at(question.row);
    question.actionCaption = question.message;
    if (name.size() > kShortShareNameLength)
        question.actionCaption += QStringLiteral(" \"") + name + u'"';
    question.cancelCaption = translationStrings::cancelPrompt();
    return question;
}

} // namespace sambaconfig

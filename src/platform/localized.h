#pragma once
// Localized text lookup: a key such as "translationStrings.cancelPrompt" finds the text of the running
// language, or the English default when no translation has it. English needs no file.

#include <QHash>
#include <QString>

namespace platform {

QString localizedText(const QString& key, const QString& englishDefault);

// Installs the translations of the running language (key -> text); an empty table means English.
void installTranslations(QHash<QString, QString> table);

} // namespace platform

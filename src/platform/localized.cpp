/*
 * Holds the running language's texts in one table for the whole process; installing replaces it
 * entirely, and later lookups read the new one.
 */
#include "platform/localized.h"

namespace platform {

namespace {
QHash<QString, QString>& translations()
{
    static QHash<QString, QString> table;
    return table;
}
} // namespace

QString localizedText(const QString& key, const QString& englishDefault)
{
    const auto& table = translations();
    const auto it = table.constFind(key);
    return it == table.cend() ? englishDefault : *it;
}

void installTranslations(QHash<QString, QString> table)
{
    translations() = std::move(table);
}

} // namespace platform

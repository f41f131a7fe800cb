#include "sambaconfig/parameter_rows.h"

#include "platform/text.h"

namespace sambaconfig {

namespace text = platform::text;

QString ParameterRow::configValue() const
{
    if (kind == CellKind::CheckBox)
        return checked ? QStringLiteral("yes") : QStringLiteral("no");
    return value;
}

bool readsAsTrue(const QString& value)
{
    const QString v = text::trim(value);
    return text::equals(v, QStringLiteral("yes")) || text::equals(v, QStringLiteral("true")) || v == QLatin1String("1");
}

namespace {

const QString kGlobalSection = QStringLiteral("GLOBAL");

QString withoutPlaceholder(const QString& value)
{
    return text::contains(value, kPlaceholder) ? QString() : value;
}

// Gives the row its cell by the type word, then the local users' popups.
void applyCell(ParameterRow& row, const QStringList& localUsers)
{
    row.kind = cellKindFor(row.descriptor);
    if (row.kind == CellKind::Popup) {
        row.choices = enumerationValues(row.descriptor);
        if (row.choices.isEmpty())
            row.kind = CellKind::EditableText;
    }
    if (row.kind == CellKind::CheckBox) {
        row.checked = readsAsTrue(row.value);
        row.value.clear();
    }
    if (localUsers.isEmpty())
        return;
    if (text::equals(row.name, QStringLiteral("force user"))) {
        row.kind = CellKind::Popup;
        row.choices = QStringList {QString()} + localUsers;
    } else if (text::equals(row.name, QStringLiteral("guest account"))) {
        row.kind = CellKind::Popup;
        row.choices = QStringList {QStringLiteral("nobody")} + localUsers;
    }
}

} // namespace

QList<ParameterRow> shareParameterRows(const platform::Dictionary& catalogue, const platform::Dictionary& fullConf,
                                       const QString& section, const platform::Dictionary& shareDict,
                                       const QStringList& localUsers)
{
    const QString prefix = section + u'/';
    const QString globalPrefix = kGlobalSection + u'/';
    QList<ParameterRow> rows;
    const QList<CatalogueEntry> entries = chooseEntries(catalogue, ParameterList::Share);
    rows.reserve(entries.size());
    for (const CatalogueEntry& entry : entries) {
        ParameterRow row;
        row.name = entry.name;
        row.descriptor = entry.descriptor;
        // Samba 4 prints a share's non-default values only: the rest is what [global] gives it.
        const QString ownKey = prefix + entry.name;
        row.value = withoutPlaceholder(fullConf.hasKey(ownKey) ? fullConf.text(ownKey)
                                                              : fullConf.text(globalPrefix + entry.name));
        if (shareDict.hasKey(ownKey))
            row.value = shareDict.text(ownKey);
        applyCell(row, localUsers);
        rows.append(row);
    }
    return rows;
}

QList<ParameterRow> serverParameterRows(const platform::Dictionary& catalogue, const platform::Dictionary& fullConf,
                                        const QStringList& localUsers)
{
    const QString globalPrefix = kGlobalSection + u'/';
    QList<ParameterRow> rows;
    const QList<CatalogueEntry> entries = chooseEntries(catalogue, ParameterList::Server);
    rows.reserve(entries.size());
    for (const CatalogueEntry& entry : entries) {
        ParameterRow row;
        row.name = entry.name;
        row.descriptor = entry.descriptor;
        row.value = withoutPlaceholder(fullConf.text(globalPrefix + entry.name));
        applyCell(row, localUsers);
        rows.append(row);
    }
    return rows;
}

} // namespace sambaconfig

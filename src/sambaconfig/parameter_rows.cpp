#include "sambaconfig/parameter_rows.h"

#include "platform/text.h"
#include "stores/section_key.h"

#include <QVarLengthArray>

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
    const QStringView v = QStringView(value).trimmed();
    return v.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0
        || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1");
}

QString withoutPlaceholder(const QString& value)
{
    return text::contains(value, kPlaceholder) ? QString() : value;
}

namespace {

const QString kGlobalSection = QStringLiteral("GLOBAL");

// Gives the row its cell by the type word, then the local users' popups; the value does not count.
void applyCellKind(ParameterRow& row, const QStringList& localUsers)
{
    row.kind = cellKindFor(row.descriptor);
    if (row.kind == CellKind::Popup) {
        row.choices = enumerationValues(row.descriptor);
        if (row.choices.isEmpty())
            row.kind = CellKind::EditableText;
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

// A check box takes its state from the value, and the value cell is emptied.
void applyValue(ParameterRow& row)
{
    if (row.kind == CellKind::CheckBox) {
        row.checked = readsAsTrue(row.value);
        row.value.clear();
    }
}

// A catalogue entry's row with the value [global] gives it, its cell kind set.
ParameterRow globalRow(const CatalogueEntry& entry, const platform::Dictionary& fullConf,
                       const QStringList& localUsers)
{
    ParameterRow row;
    row.name = entry.name;
    row.descriptor = entry.descriptor;
    row.value = withoutPlaceholder(fullConf.text(kGlobalSection + u'/' + entry.name));
    applyCellKind(row, localUsers);
    return row;
}

} // namespace

ShareRowMaker::ShareRowMaker(const platform::Dictionary& catalogue, const platform::Dictionary& fullConf,
                             const QStringList& localUsers)
{
    const QList<CatalogueEntry> entries = chooseEntries(catalogue, ParameterList::Share);
    m_template.reserve(entries.size());
    for (const CatalogueEntry& entry : entries) {
        // Samba 4 prints a share's non-default values only: the rest is what [global] gives it.
        m_rowOf.insert(entry.name.toCaseFolded(), m_template.size());
        m_template.append(globalRow(entry, fullConf, localUsers));
    }

    // The full configuration's own values of each share, by row, in one pass over its keys.
    QString section;
    QList<OwnValue>* values = nullptr;
    for (const auto& entry : fullConf.entries()) {
        if (const QStringView keySection = stores::sectionOfKey(entry.key); section.isEmpty() || keySection != section) {
            section = keySection.toString();
            values = section.isEmpty() || text::equals(section, kGlobalSection)
                ? nullptr
                : &m_fullValues[stores::sectionName(section)];
        }
        if (!values)
            continue;
        const auto row = m_rowOf.constFind(stores::parameterOfKey(entry.key).toString().toCaseFolded());
        if (row != m_rowOf.cend())
            values->append({*row, withoutPlaceholder(entry.value.toString())});
    }
}

void ShareRowMaker::forEachOwnValue(const QString& section, const QList<platform::Dictionary::Entry>& shareEntries,
                                    const std::function<void(qsizetype row, const QString& value)>& replace) const
{
    const QString name = stores::sectionName(section);
    const auto own = m_fullValues.constFind(name);
    if (own != m_fullValues.cend())
        for (const OwnValue& value : *own)
            replace(value.row, value.value);
    // The share dictionary's values win, unchanged (an empty one too).
    // A share's keys mostly spell their section alike: its form is made once for each spelling.
    QStringView spelling;
    bool ofThisShare = false;
    for (const auto& entry : shareEntries) {
        const QStringView keySection = stores::sectionOfKey(entry.key);
        if (keySection.isNull() || keySection != spelling) {
            spelling = keySection;
            ofThisShare = stores::sectionName(keySection) == name;
        }
        if (!ofThisShare)
            continue;
        const auto row = m_rowOf.constFind(stores::parameterOfKey(entry.key).toString().toCaseFolded());
        if (row != m_rowOf.cend())
            replace(*row, entry.value.toString());
    }
}

QList<ParameterRow> ShareRowMaker::rows(const QString& section, const platform::Dictionary& shareDict) const
{
    QList<ParameterRow> rows = m_template;
    forEachOwnValue(section, shareDict.entries(), [&](qsizetype row, const QString& value) { rows[row].value = value; });
    for (ParameterRow& row : rows)
        applyValue(row);
    return rows;
}

QString ShareRowMaker::configValue(const ParameterRow& row, const QString& value)
{
    if (row.kind == CellKind::CheckBox)
        return readsAsTrue(value) ? QStringLiteral("yes") : QStringLiteral("no");
    return value;
}

QList<ShareRowMaker::RowValue> ShareRowMaker::ownValues(const QString& section,
                                                        const QList<platform::Dictionary::Entry>& shareEntries) const
{
    // The values that replace the template's, in the order rows() assigns them: the last one wins.
    QVarLengthArray<QString, 64> values;
    QVarLengthArray<qsizetype, 256> replacement(m_template.size(), -1); // a row's index in values
    forEachOwnValue(section, shareEntries, [&](qsizetype row, const QString& value) {
        replacement[row] = values.size();
        values.append(value);
    });
    QList<RowValue> own;
    for (qsizetype i = 0; i < m_template.size(); ++i)
        if (replacement[i] >= 0)
            own.append({i, values.at(replacement[i])});
    return own;
}

void ShareRowMaker::forEachConfigValue(const QString& section, const QList<platform::Dictionary::Entry>& shareEntries,
                                       const std::function<void(const QString&, const QString&)>& visit) const
{
    const QList<RowValue> own = ownValues(section, shareEntries);
    auto next = own.cbegin();
    for (qsizetype i = 0; i < m_template.size(); ++i) {
        const ParameterRow& row = m_template.at(i);
        const bool replaced = next != own.cend() && next->row == i;
        visit(row.name, configValue(row, replaced ? next->value : row.value));
        if (replaced)
            ++next;
    }
}

QList<ParameterRow> shareParameterRows(const platform::Dictionary& catalogue, const platform::Dictionary& fullConf,
                                       const QString& section, const platform::Dictionary& shareDict,
                                       const QStringList& localUsers)
{
    return ShareRowMaker(catalogue, fullConf, localUsers).rows(section, shareDict);
}

QList<ParameterRow> serverParameterRows(const platform::Dictionary& catalogue, const platform::Dictionary& fullConf,
                                        const QStringList& localUsers, const QSet<QString>& setInGlobal)
{
    QList<ParameterRow> rows;
    const QList<CatalogueEntry> entries = chooseEntries(catalogue, ParameterList::Server, setInGlobal);
    rows.reserve(entries.size());
    for (const CatalogueEntry& entry : entries) {
        ParameterRow row = globalRow(entry, fullConf, localUsers);
        applyValue(row);
        rows.append(row);
    }
    return rows;
}

QSet<QString> parametersSetInGlobal(const platform::Dictionary& configuration)
{
    // Looked for without a copy of each key: a large configuration holds millions of share entries.
    QSet<QString> names;
    for (const auto& entry : configuration.entries()) {
        // Not "GLOBAL/" as a prefix: "GLOBAL/X/path" is the path of the share "global/x".
        if (stores::sectionOfKey(entry.key).compare(kGlobalSection, Qt::CaseInsensitive) == 0)
            names.insert(stores::parameterOfKey(entry.key).toString().toCaseFolded());
    }
    return names;
}

} // namespace sambaconfig

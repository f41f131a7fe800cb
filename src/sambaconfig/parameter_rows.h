#pragma once
// The rows of the share and the server parameter list, as data: which parameters each list offers, the
// value each row starts with and how that value is edited. The main window copies these rows into its
// list boxes and reads its list boxes back into rows.

#include "platform/dictionary.h"
#include "sambaconfig/parameter_catalogue.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace sambaconfig {

// The marker that stands for an empty value in the full configuration.
inline const QString kPlaceholder = QStringLiteral("***PLACEHOLDER***");

// A full configuration's value: empty where it carries the placeholder.
QString withoutPlaceholder(const QString& value);

struct ParameterRow {
    QString name;          // column 0
    QString descriptor;    // attached to column 1
    CellKind kind = CellKind::Plain;
    bool checked = false;  // the check box of a CheckBox row
    QString value;         // column 2; empty on CheckBox rows
    QStringList choices;   // the popup's choices on Popup rows

    // The value as the configuration takes it: "yes" or "no" for a check box, else the text.
    QString configValue() const;
};

// Whether a configuration value turns a check box on ("yes", "true" or "1", letter case ignored).
bool readsAsTrue(const QString& value);

// The rows of the share parameter lists of one configuration: the catalogue's choice, the cells and
// the [global] values are worked out once, so that the rows of each of many shares cost little.
class ShareRowMaker {
public:
    ShareRowMaker(const platform::Dictionary& catalogue, const platform::Dictionary& fullConf,
                  const QStringList& localUsers);
    // As shareParameterRows.
    QList<ParameterRow> rows(const QString& section, const platform::Dictionary& shareDict) const;
    qsizetype rowCount() const { return m_template.size(); }
    // Each row of rows(section, shareDict) as its name and configValue(), in the rows' order, without
    // making the rows: what a share dictionary is built from. Safe to call from several threads.
    void forEachConfigValue(const QString& section, const QList<platform::Dictionary::Entry>& shareEntries,
                            const std::function<void(const QString& name, const QString& value)>& visit) const;

    // A row's value where the share does not give its own: [global]'s, and the cell kind.
    const QList<ParameterRow>& templateRows() const { return m_template; }
    // The row of each parameter name, folded (QString::toCaseFolded).
    const QHash<QString, qsizetype>& rowIndex() const { return m_rowOf; }
    // A row's value as the configuration takes it: "yes" or "no" for a check box, else the text.
    static QString configValue(const ParameterRow& row, const QString& value);

    struct RowValue {
        qsizetype row;
        QString value;
    };
    // The values of the share's rows that are not [global]'s, each row once with the value that wins,
    // in row order (what forEachConfigValue gives other rows than the template's values).
    QList<RowValue> ownValues(const QString& section, const QList<platform::Dictionary::Entry>& shareEntries) const;

private:
    // The values of the share's rows that are not [global]'s, in the order rows() gives them: the
    // full configuration's own values of the share, then the share dictionary's. A later one wins.
    void forEachOwnValue(const QString& section, const QList<platform::Dictionary::Entry>& shareEntries,
                         const std::function<void(qsizetype row, const QString& value)>& replace) const;

    struct OwnValue {
        qsizetype row;
        QString value;
    };
    QList<ParameterRow> m_template;                 // [global]'s values, cells by type
    QHash<QString, qsizetype> m_rowOf;              // folded parameter name -> row
    QHash<QString, QList<OwnValue>> m_fullValues;   // share name (sectionName) -> its own full-configuration values
};

// The rows of a share's parameter list. section is the share's section name as its dictionary's keys
// carry it; a row takes the share dictionary's value when it has one, otherwise the full
// configuration's value of that share, otherwise the value the share inherits from [global].
QList<ParameterRow> shareParameterRows(const platform::Dictionary& catalogue, const platform::Dictionary& fullConf,
                                       const QString& section, const platform::Dictionary& shareDict,
                                       const QStringList& localUsers);

// The rows of the server parameter list, with the [global] values of the full configuration.
// setInGlobal: the parameters the configuration's [global] sets (parametersSetInGlobal), whose rows the
// list holds whatever the catalogue's scope says.
QList<ParameterRow> serverParameterRows(const platform::Dictionary& catalogue, const platform::Dictionary& fullConf,
                                        const QStringList& localUsers, const QSet<QString>& setInGlobal = {});

// The case-folded names of the parameters that a configuration's global section sets.
QSet<QString> parametersSetInGlobal(const platform::Dictionary& configuration);

} // namespace sambaconfig

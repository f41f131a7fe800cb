#pragma once
// What testparm printed, as the program reads it: Samba's own reading of a configuration.

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace sambaconfig {

// testparm's output (-s or -sv), by section (Samba's rule for section names) and parameter (Samba's
// rule for parameter names, parametric options' too: parameterIdentity). Views into the output, which
// it keeps; a section's values are read when first asked for, most never are.
class SambaReading {
public:
    explicit SambaReading(QString output);

    struct Printed {
        QStringView name;  // as testparm spells it
        QStringView value;
    };
    struct Section {
        QString key;      // in the INI model's form (stores::sectionName)
        QList<QStringView> body; // its lines as printed (a text put in Samba's order may open it again)
        mutable std::optional<QHash<QString, Printed>> values;
    };
    const std::vector<Section>& sections() const { return m_sections; }
    const Section& global() const { return m_sections.front(); }
    const Section* find(QStringView name) const;
    const QHash<QString, Printed>& valuesOf(const Section& section) const;
    // What a section reads for a parameter: its own value, else [global]'s.
    std::optional<Printed> value(const Section& section, const QString& identity) const;

private:
    QString m_output;
    std::vector<Section> m_sections;
    QMultiHash<QString, QString> m_byMergedName;
    QHash<QString, qsizetype> m_index;
    mutable QHash<QStringView, QString> m_identities; // parameter names met, each made an identity once
};

} // namespace sambaconfig

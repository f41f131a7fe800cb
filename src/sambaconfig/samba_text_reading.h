#pragma once
// What Samba reads of a configuration text, setting by setting, as its own loader reads it: the
// files its include lines name read where they stand, a section named again (in any spelling Samba
// takes for it) read on, synonyms as their parameter (an inverse one's value turned), a "copy" taking
// its source's values where the share has set none, a share starting from the share defaults that
// [global] has set when the share is first read, and the values Samba forces each time a share's
// section ends ([printers] printable and not browseable, a share without a path unavailable).
//
// testparm's normal form, through which the program reads smb.conf, compares values as text with
// letter case ignored, prints list items without their quotes and leaves out a value equal to a
// default this machine computes, and prints sections Samba makes itself. Where those matter, the
// program asks this reading of the text itself.

#include "platform/dictionary.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace sambaconfig {

// What Samba puts for the variables of an include line's path as testparm reads it: no client, so no
// user or machine names ("%m" and "%U" are empty), the host's names as testparm has them.
struct IncludeVariables {
    QString hostName;    // %h
    QString netbiosName; // %L, %N
};
// The host's name, and the NetBIOS name a full reading gives (null: none).
IncludeVariables includeVariablesOf(const platform::Dictionary* fullReading);

// The parameters as the catalogue names them, by identity (parameterIdentity).
struct ParameterNames {
    QHash<QString, QString> synonymOf;   // a synonym's identity -> its parameter's; inverse ones too
    QSet<QString> inverted;              // the identities of inverse synonyms ("writeable")
    QHash<QString, QString> descriptors; // a parameter's identity -> its catalogue descriptor
    QHash<QString, QString> names;       // a parameter's identity -> its name as the catalogue spells it
    QSet<QString> shareParameters;       // the identities a share's section may set
    // How two values of a parameter are compared (settingsReadAlike): as text, as yes/no, or by their
    // type's parsing (sambaValueForm); by identity, text where none is held.
    enum class Kind : quint8 { Text, Boolean, Parsed };
    QHash<QString, Kind> kinds;
    QSet<QString> machineDefaults;       // the identities whose default the machine computes
    // Every spelling Samba knows, synonyms too, by identity: what the text reading asks of each line.
    struct Spelling {
        QString parameter; // its parameter's identity
        bool inverted = false;
        bool share = false; // a share's section may set it
    };
    QHash<QString, Spelling> spellings;

    static ParameterNames of(const platform::Dictionary* catalogue);
    // The identity of the parameter a name sets (a synonym's parameter's).
    QString parameterOf(QStringView name) const;
    // Whether a share's section may set it: a share parameter, or a parametric option. Samba ignores
    // any other name there.
    bool takenInShares(const QString& identity) const;
};

// The section names of a model of testparm's output (the INI model's keys' sections).
QSet<QString> sectionNamesOf(const platform::Dictionary& model);

// One setting as Samba holds it: the value as written, and whether an inverse synonym set it.
struct TextSetting {
    QString value;
    bool inverted = false;
    bool operator==(const TextSetting&) const = default;
};

class SambaTextReading {
public:
    // Reads the text and, with follow, the files it includes. `distinct`: section names (in the INI
    // model's form) known to be sections of their own, as testparm printed them: Samba's case table
    // keeps apart a few names that Unicode's folding takes together ("[ſ]" and "[s]").
    SambaTextReading(QByteArrayView text, const ParameterNames& names, const IncludeVariables& variables,
                     bool follow = true, const QSet<QString>& distinct = {});
    // The same of a text read already (platform::text::fromBytes).
    SambaTextReading(QStringView text, const ParameterNames& names, const IncludeVariables& variables,
                     bool follow = true, const QSet<QString>& distinct = {});

    struct Section {
        QString key; // the section name as first read, in the INI model's form (stores::sectionName)
        QHash<QString, TextSetting> settings; // by parameter identity; a share's copied values too
        QSet<QString> forced; // the settings Samba forced as the section ended, which a copy still overwrites
        qsizetype firstRead = 0; // when the section was first read, counted in settings of [global]
    };

    // The sections in the order they were first read; [global] first, also where the text opens none.
    const std::vector<Section>& sections() const { return m_sections; }
    // The section Samba finds for a name (stores::sectionSambaFinds); null when the text opens none.
    const Section* find(QStringView name) const;
    const Section& global() const { return m_sections.front(); }
    // Whether every share was first read after the last share default [global] set: then every share
    // inherits [global]'s last values.
    bool globalReadFirst() const;

    // What a section reads for a parameter (identity): its own setting, else the one [global] had
    // made when the section was first read; none where Samba's default stands.
    std::optional<TextSetting> value(const Section& section, const QString& identity) const;

private:
    QString read(QStringView text, QString section, int depth);
    Section& open(QStringView header);
    void set(Section& section, const QString& written, QStringView value);
    void copy(Section& section, QStringView source);
    void endSection(); // as Samba checks a share each time its section ends

    const ParameterNames& m_names;
    IncludeVariables m_variables;
    bool m_follow;
    QSet<QString> m_distinct;
    std::vector<Section> m_sections;
    QMultiHash<QString, QString> m_byMergedName; // section keys by stores::mergedName
    QHash<QString, qsizetype> m_index;           // section key -> place in m_sections
    qsizetype m_current = 0;                     // the section being read
    // [global]'s settings of share parameters, each with when it was made: a share takes those made
    // before it was first read.
    QHash<QString, std::vector<std::pair<qsizetype, TextSetting>>> m_shareDefaults;
    qsizetype m_globalSettings = 0;
};

} // namespace sambaconfig

namespace sambaconfig {

// Samba's defaults by parameter identity, parametric options among them ("idmap config * : backend"),
// from its full reading of an empty configuration (testparm -sv /dev/null, "GLOBAL/name" keys).
using DefaultValues = QHash<QString, QString>;
DefaultValues defaultValuesOf(const platform::Dictionary* emptyConfigurationReading);

// The form in which Samba holds a parameter's setting (sambaValueForm), an inverse synonym's value
// turned. Where the setting is none, Samba's default stands: its form as `defaults` gives it, and a
// default this machine computes (hasMachineDefault) is told from every value, since it reads otherwise
// on another machine.
QString settingForm(const ParameterNames& names, const QString& identity, const std::optional<TextSetting>& setting,
                    const DefaultValues* defaults);

// Whether Samba reads two settings of a parameter alike (settingForm).
bool settingsReadAlike(const ParameterNames& names, const QString& identity, const std::optional<TextSetting>& a,
                       const std::optional<TextSetting>& b, const DefaultValues* defaults);

} // namespace sambaconfig

#pragma once
// What a configuration text sets, line by line, as Samba's loader takes its lines: the files its
// include lines name read where they stand, a section named again (in any spelling Samba takes for
// it) read on, a synonym as its parameter, runs of blanks folded. It says what the text itself writes,
// never what Samba makes of it: values, copies, forced values and defaults are testparm's to tell.
//
// The program asks it only where testparm cannot show what smb.conf says: a list item in quotes, a
// share value that differs from [global]'s only in letter case, a value equal to a default the
// machine computes, the log level, the sections the text opens (hidden_values.h, unedited_values.h).

#include "platform/dictionary.h"

#include <QByteArrayView>
#include <QHash>
#include <QMultiHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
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
    QHash<QString, QString> names;       // a parameter's identity -> its name as the catalogue spells it
    QSet<QString> shareParameters;       // the identities a share's section may set
    QSet<QString> strings;               // P_STRING: compared by testparm with letter case ignored
    QSet<QString> lists;                 // P_LIST, P_CMDLIST: items printed without their quotes
    QSet<QString> booleans;              // P_BOOL, P_BOOLREV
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
};

// Whether Samba computes this parameter's default from the machine it runs on (the parameter named in
// any letter case, with any blanks): "netbios name" (the host's name) and "max open files" (the
// process's limit). testparm leaves such a value out as a default although another machine reads it
// otherwise.
bool hasMachineDefault(QStringView parameterName);

// Whether testparm may take two string values for one: it compares them with letter case ignored
// ("Users" and "users", "%s" and "%S", "é" and "É"), by Samba's own case table, of which Unicode's
// case folding takes every pair and a few more.
bool sambaTakesAlike(QStringView a, QStringView b);

// The section names of a model of testparm's output (the INI model's keys' sections).
QSet<QString> sectionNamesOf(const platform::Dictionary& model);

// One setting as the text writes it: the value (blanks folded as Samba folds them), and whether an
// inverse synonym set it.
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
    // keptInShares, where given, tells which settings of a share's section to keep (by identity and
    // value); a reading that needs only a few keeps memory for those alone.
    using Keep = std::function<bool(const QString& identity, QStringView value)>;
    SambaTextReading(QByteArrayView text, const ParameterNames& names, const IncludeVariables& variables,
                     bool follow = true, const QSet<QString>& distinct = {}, Keep keptInShares = {});
    // The same of a text read already (platform::text::fromBytes).
    SambaTextReading(QStringView text, const ParameterNames& names, const IncludeVariables& variables,
                     bool follow = true, const QSet<QString>& distinct = {});

    struct Section {
        QString key; // the section name as first read, in the INI model's form (stores::sectionName)
        QHash<QString, TextSetting> settings; // by parameter identity: the last line that sets it
        QStringList includes;                 // its include lines' values as written, in order
    };

    // The sections in the order they were first read; [global] first, also where the text opens none.
    const std::vector<Section>& sections() const { return m_sections; }
    // The section Samba finds for a name (stores::sectionSambaFinds); null when the text opens none.
    const Section* find(QStringView name) const;
    const Section& global() const { return m_sections.front(); }

private:
    QString read(QStringView text, QString section, int depth);
    Section& open(QStringView header);
    void set(Section& section, const QString& written, QStringView value);

    const ParameterNames& m_names;
    IncludeVariables m_variables;
    bool m_follow;
    QSet<QString> m_distinct;
    Keep m_keptInShares;
    std::vector<Section> m_sections;
    QMultiHash<QString, QString> m_byMergedName; // section keys by stores::mergedName
    QHash<QString, qsizetype> m_index;           // section key -> place in m_sections
    qsizetype m_current = 0;                     // the section being read
};

} // namespace sambaconfig

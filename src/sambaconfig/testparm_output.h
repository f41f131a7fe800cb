#pragma once
// What the program takes from testparm's outputs. Samba 3 and Samba 4 print the same normal form of a
// configuration; they differ in how they report a file they cannot use: Samba 3 says "Unable to open
// configuration file", Samba 4 says "Error loading services." and exits with status 1, both for a
// missing file and for one holding a value it refuses.

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace sambaconfig {

// The configuration file's path: from the first "/" of the output up to and including the first
// "smb.conf", every "//" made "/". Empty when the output names no such path.
QString configPathFromOutput(const QString& output);

// The configuration text: from the first "[global]" (letter case ignored) to the end; the whole output
// when there is none.
QString fromFirstGlobal(const QString& output);
// The same, viewed in the output.
QStringView fromFirstGlobalView(const QString& output);
bool hasGlobalSection(const QString& output);

// The names of the section headers testparm printed ("[name]" lines), in their order, viewed in the text.
QList<QStringView> sectionHeadersOf(QStringView configurationText);

// Every " = " directly followed by a line feed becomes " = ***PLACEHOLDER***", so that a parameter with
// an empty value keeps its line in the full configuration.
QString withPlaceholders(const QString& fullText);
// The completion that makes the INI reading see the placeholders without a changed copy of the text
// (classINI_FILE::ofText).
inline constexpr QStringView kPlaceholderCompletion = u"***PLACEHOLDER***";

// How testparm -s judged the configuration file.
enum class ConfigFileState {
    Loaded,     // a configuration was printed
    Unreadable, // no file to read (missing, or Samba 3's "Unable to open configuration file")
    Invalid,    // the file exists but testparm refused it
};

ConfigFileState judgeConfigFile(const QString& output, int exitStatus, bool fileExists);

// testparm's complaint lines, without its progress lines, for a message to the user.
QString complaintLines(const QString& output);

// The short host name: the text before the first ".", trimmed; "MYMAC" when that is empty.
QString shortHostName(const QString& hostnameOutput);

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

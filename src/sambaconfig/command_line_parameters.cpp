#include "sambaconfig/command_line_parameters.h"

#include "platform/text.h"
#include "sambaconfig/include_lines.h"
#include "sambaconfig/testparm_output.h"
#include "stores/section_key.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace sambaconfig {

namespace {

const QString kGlobal = QStringLiteral("GLOBAL");
const QString kInclude = QStringLiteral("include");
// Samba stops reading includes this deep (an included file that includes itself).
constexpr int kIncludeDepthLimit = 100;

// The name of each command-line parameter by the identities that set it: its own and its synonyms'.
QHash<QString, QString> namesByIdentity(const QHash<QString, QString>& synonyms)
{
    QHash<QString, QString> names;
    for (const CommandLineParameter& parameter : testparmCommandLineParameters())
        names.insert(parameterIdentity(parameter.name), parameter.name);
    for (auto it = synonyms.cbegin(); it != synonyms.cend(); ++it) {
        if (const auto name = names.constFind(it.value()); name != names.cend())
            names.insert(it.key(), *name);
    }
    return names;
}

// An include line's path with Samba's variables put in as testparm puts them; other variables
// stay as written, as testparm leaves them.
QString includedPath(QStringView value, const IncludeVariables& variables)
{
    QString path;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'%' || i + 1 == value.size()) {
            path += value[i];
            continue;
        }
        const QChar variable = value[i + 1];
        if (variable == u'$' && i + 2 < value.size() && value[i + 2] == u'(') {
            if (const qsizetype close = value.indexOf(u')', i + 3); close > 0) {
                path += qEnvironmentVariable(value.mid(i + 3, close - i - 3).toString().toLocal8Bit().constData());
                i = close;
                continue;
            }
        }
        switch (variable.unicode()) {
        case 'U': case 'D': case 'm': case 'M': break;
        case 'I': case 'i': path += QStringLiteral("0.0.0.0"); break;
        case 'R': case 'a': path += QStringLiteral("UNKNOWN"); break;
        case 'j': case 'J': path += QStringLiteral("0_0_0_0"); break;
        case 'h': path += variables.hostName; break;
        case 'L': case 'N': path += variables.netbiosName; break;
        default: path += value.mid(i, 2); break;
        }
        ++i;
    }
    return path;
}

// Reads a text and the files it includes as Samba does, noting the command-line parameters' values.
class Reading {
public:
    Reading(const QHash<QString, QString>& synonyms, const IncludeVariables& variables)
        : m_names(namesByIdentity(synonyms)), m_variables(variables)
    {
    }

    // Whether the text may set a command-line parameter: it names one, or includes a file that may.
    bool mayMatter(QByteArrayView text) const
    {
        if (mentionsInclude(text))
            return true;
        for (auto it = m_names.cbegin(); it != m_names.cend(); ++it) {
            if (mentionsParameter(text, it.key()))
                return true;
        }
        return false;
    }

    // The section the text ends in.
    QString read(QByteArrayView bytes, const QString& section, int depth)
    {
        if (!mayMatter(bytes))
            return section;
        const QString text = platform::text::fromBytes(bytes);
        return forEachParameterOf(text, section, [&](QString& current, QStringView name, QStringView value) {
            // Samba ignores a global parameter in a share's section: there only an include matters.
            const bool global = current == kGlobal;
            if (!global && (name.isEmpty() || name.front().toLower() != u'i'))
                return;
            const QString identity = parameterIdentity(name);
            if (identity == kInclude) {
                current = readIncluded(value, current, depth);
            } else if (global) {
                if (const auto found = m_names.constFind(identity); found != m_names.cend())
                    values.insert(*found, value.toString());
            }
        });
    }

    QHash<QString, QString> values;

private:
    QString readIncluded(QStringView value, const QString& section, int depth)
    {
        if (depth >= kIncludeDepthLimit)
            return section;
        // Only a plain file: a FIFO or a device may never end.
        const QString path = includedPath(value, m_variables);
        if (!QFileInfo(path).isFile())
            return section;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return section;
        return read(file.readAll(), section, depth + 1);
    }

    QHash<QString, QString> m_names;
    IncludeVariables m_variables;
};

QString globalKey(const QString& parameter)
{
    return kGlobal + u'/' + parameter;
}

} // namespace

const QList<CommandLineParameter>& testparmCommandLineParameters()
{
    // testparm sets its debug level to 1, which smb.conf cannot change; Samba's own default is 0.
    static const QList<CommandLineParameter> parameters {{QStringLiteral("log level"), QStringLiteral("0")}};
    return parameters;
}

IncludeVariables includeVariablesOf(const platform::Dictionary* fullReading)
{
    IncludeVariables variables;
    // Samba's host name ends at its first dot.
    const QString host = QSysInfo::machineHostName();
    variables.hostName = host.left(host.indexOf(u'.'));
    if (fullReading)
        variables.netbiosName = fullReading->text(globalKey(QStringLiteral("netbios name")));
    return variables;
}

QHash<QString, QString> commandLineValuesOf(QByteArrayView configText, const QHash<QString, QString>& synonyms,
                                            const IncludeVariables& variables)
{
    Reading reading(synonyms, variables);
    reading.read(configText, kGlobal, 0);
    return reading.values;
}

void takeCommandLineValues(platform::Dictionary* effective, platform::Dictionary* full,
                           const QHash<QString, QString>& values)
{
    for (const CommandLineParameter& parameter : testparmCommandLineParameters()) {
        const QString key = globalKey(parameter.name);
        const auto set = values.constFind(parameter.name);
        if (effective) {
            if (set != values.cend())
                effective->setValue(key, *set);
            else
                effective->remove(key);
        }
        if (full) {
            const QString value = set != values.cend() ? *set : parameter.sambaDefault;
            full->setValue(key, value.isEmpty() ? kPlaceholderCompletion.toString() : value);
        }
    }
}

platform::DictionaryRef commandLineEntriesOf(const platform::Dictionary& model)
{
    platform::DictionaryRef entries;
    for (const CommandLineParameter& parameter : testparmCommandLineParameters()) {
        const QString key = globalKey(parameter.name);
        if (!model.hasKey(key))
            continue;
        if (!entries)
            entries = platform::newDictionary(platform::KeyCase::AsciiOnly);
        entries->setValue(key, model.text(key));
    }
    return entries;
}

QString firstCommandLineValueNotKept(QByteArrayView configText, const platform::Dictionary* entries,
                                     const QHash<QString, QString>& synonyms, const IncludeVariables& variables)
{
    const QHash<QString, QString> read = commandLineValuesOf(configText, synonyms, variables);
    for (const CommandLineParameter& parameter : testparmCommandLineParameters()) {
        const QString key = globalKey(parameter.name);
        const QString shown = entries && entries->hasKey(key) ? entries->text(key) : parameter.sambaDefault;
        if (read.value(parameter.name, parameter.sambaDefault) != shown)
            return QStringLiteral("\u201c%1\u201d of [%2]").arg(parameter.name, kGlobal);
    }
    return {};
}

} // namespace sambaconfig

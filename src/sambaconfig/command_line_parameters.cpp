/*
 * Carries the parameters in one fixed table from a reading of smb.conf's text into the effective
 * and full models. commandLineValuesOf collects what the text sets, keyed by the table's names,
 * and takeCommandLineValues looks the values up by those same names and writes them under GLOBAL
 * keys.
 */
#include "sambaconfig/command_line_parameters.h"

#include "sambaconfig/include_lines.h"
#include "sambaconfig/testparm_output.h"

namespace sambaconfig {

namespace {

QString globalKey(const QString& parameter)
{
    return QStringLiteral("GLOBAL/") + parameter;
}

} // namespace

const QList<CommandLineParameter>& testparmCommandLineParameters()
{
    // testparm sets its debug level to 1, which smb.conf cannot change; Samba's own default is 0.
    static const QList<CommandLineParameter> parameters {{QStringLiteral("log level"), QStringLiteral("0")}};
    return parameters;
}

bool isCommandLineParameter(const QString& identity)
{
    // The identity must already be in parameterIdentity's form, since only the table's name is
    // converted here.
    for (const CommandLineParameter& parameter : testparmCommandLineParameters()) {
        if (parameterIdentity(parameter.name) == identity)
            return true;
    }
    return false;
}

QHash<QString, QString> commandLineValuesOf(const SambaTextReading& reading)
{
    QHash<QString, QString> values;
    for (const CommandLineParameter& parameter : testparmCommandLineParameters()) {
        const auto set = reading.global().settings.constFind(parameterIdentity(parameter.name));
        if (set != reading.global().settings.cend())
            values.insert(parameter.name, set->value);
    }
    return values;
}

void takeCommandLineValues(platform::Dictionary* effective, platform::Dictionary* full,
                           const QHash<QString, QString>& values)
{
    // With "log level" set to 3, both models get 3 under "GLOBAL/log level"; with no setting, the
    // effective model loses the key and the full one gets 0.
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
            // An empty value goes into the full model as the placeholder, while the effective
            // model above takes it as it is.
            full->setValue(key, value.isEmpty() ? kPlaceholderCompletion.toString() : value);
        }
    }
}

} // namespace sambaconfig

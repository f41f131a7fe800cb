#include "sambaconfig/save_model.h"

#include "platform/text.h"
#include "sambaconfig/parameter_catalogue.h"
#include "sambaconfig/share_dictionary.h"
#include "stores/ini_file.h"

#include <QHash>
#include <QSet>

namespace sambaconfig {

namespace text = platform::text;

namespace {

const QString kGlobal = QStringLiteral("global");

// Whether the parameter is a yes/no one by the catalogue, under any block.
class BooleanParameters {
public:
    explicit BooleanParameters(const platform::Dictionary* catalogue)
    {
        if (!catalogue)
            return;
        for (const auto& entry : catalogue->entries())
            if (isBooleanType(entry.value.toString()))
                m_names.insert(parameterOfKey(entry.key).toCaseFolded());
    }
    bool contains(const QString& name) const { return m_names.contains(name.toCaseFolded()); }

private:
    QSet<QString> m_names;
};

bool sameValue(const QString& a, const QString& b, bool boolean)
{
    if (boolean)
        return readsAsTrue(a) == readsAsTrue(b);
    return a == b;
}

} // namespace

void fillSaveModel(stores::classINI_FILE& model, const SaveSources& sources)
{
    QSet<QString> offered;
    for (const ParameterRow& row : sources.serverRows) {
        offered.insert(row.name.toCaseFolded());
        const QString value = row.configValue();
        if (!value.isEmpty())
            model.Put(kGlobal, row.name, value);
    }

    const QString globalPrefix = QStringLiteral("GLOBAL/");
    if (sources.loadedEffective) {
        for (const auto& entry : sources.loadedEffective->entries()) {
            if (!text::startsWith(entry.key, globalPrefix))
                continue;
            const QString parameter = entry.key.mid(globalPrefix.size());
            const QString value = entry.value.toString();
            if (!offered.contains(parameter.toCaseFolded()) && !value.isEmpty())
                model.Put(kGlobal, parameter, value);
        }
    }

    const BooleanParameters booleans(sources.catalogue);
    for (const platform::DictionaryRef& share : sources.shares) {
        if (!share || share->isEmpty())
            continue;
        const QString section = shareSection(*share);
        for (const auto& entry : share->entries()) {
            const QString parameter = parameterOfKey(entry.key);
            const QString value = entry.value.toString();
            if (parameter.isEmpty() || text::equals(parameter, kMyRow) || value.isEmpty())
                continue;
            if (sources.loadedFull) {
                const QString inheritedKey = globalPrefix + parameter;
                if (sources.loadedFull->hasKey(inheritedKey)) {
                    QString inherited = sources.loadedFull->text(inheritedKey);
                    if (text::contains(inherited, kPlaceholder))
                        inherited.clear();
                    if (sameValue(value, inherited, booleans.contains(parameter)))
                        continue;
                }
            }
            model.Put(section, parameter, value);
        }
    }
}

} // namespace sambaconfig

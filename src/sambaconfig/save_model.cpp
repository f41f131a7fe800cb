#include "sambaconfig/save_model.h"

#include "platform/text.h"
#include "sambaconfig/parameter_catalogue.h"
#include "sambaconfig/share_dictionary.h"
#include "sambaconfig/share_helpers.h"
#include "stores/ini_file.h"
#include "stores/section_key.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace sambaconfig {

namespace text = platform::text;

namespace {

const QString kGlobal = QStringLiteral("global");

// What a share inherits from the loaded [global]: each parameter's value (the placeholder read as
// empty) and whether the catalogue makes it a yes/no one, by folded parameter name. A save asks this
// for every parameter of every share, so a lookup allocates nothing for a name already folded.
class Inherited {
public:
    Inherited(const platform::Dictionary* full, const platform::Dictionary* catalogue)
    {
        QSet<QString> booleans;
        if (catalogue) {
            for (const auto& entry : catalogue->entries())
                if (isBooleanType(entry.value.toString()))
                    booleans.insert(parameterOfKey(entry.key).toCaseFolded());
        }
        if (!full)
            return;
        const QString globalPrefix = QStringLiteral("GLOBAL/");
        for (const auto& entry : full->entries()) {
            if (!text::startsWith(entry.key, globalPrefix))
                continue;
            // The names stay in m_names, whose texts the hash's keys view.
            m_names.append(entry.key.mid(globalPrefix.size()).toCaseFolded());
            QString value = entry.value.toString();
            if (text::contains(value, kPlaceholder))
                value.clear();
            m_values.insert(QStringView(m_names.last()), {value, booleans.contains(m_names.last())});
        }
    }

    // Whether the share's value is the one it inherits anyway.
    bool isInherited(QStringView parameter, const QString& value) const
    {
        auto it = m_values.constFind(parameter);
        if (it == m_values.cend()) {
            const QString folded = parameter.toString().toCaseFolded();
            if (folded == parameter)
                return false;
            it = m_values.constFind(QStringView(folded));
            if (it == m_values.cend())
                return false;
        }
        return it->boolean ? readsAsTrue(value) == readsAsTrue(it->value) : value == it->value;
    }

private:
    struct Value {
        QString value;
        bool boolean;
    };
    QList<QString> m_names;
    QHash<QStringView, Value> m_values;
};

// A value as text; a text value is taken as it is, without a conversion.
QString textOf(const platform::Variant& value)
{
    return value.typeId() == QMetaType::QString ? *static_cast<const QString*>(value.constData()) : value.toString();
}

// The parameter part of a section key ("SHARE/name"), viewed in place; empty when there is none.
QStringView parameterView(const QString& key)
{
    return stores::parameterOfKey(key);
}

struct WrittenEntry {
    QString key;
    QString value;
};

// A share's entries that the save writes: every parameter but "myRow" whose value is not empty and
// not what the share inherits anyway, under the section key's form ("SECTION/parameter") as Put makes it.
std::vector<WrittenEntry> writtenEntriesOf(const platform::Dictionary& share, const Inherited& inherited)
{
    std::vector<WrittenEntry> written;
    const QString sectionPrefix = stores::sectionName(shareSection(share)) + u'/';
    // Walked without making a loaded share's deferred entries (platform/dictionary.h).
    share.forEach([&](const QString& key, const platform::Variant& entryValue) {
        const QStringView parameter = parameterView(key);
        if (parameter.isEmpty() || parameter.compare(kMyRow, Qt::CaseInsensitive) == 0)
            return;
        QString value = textOf(entryValue);
        if (value.isEmpty() || inherited.isInherited(parameter, value))
            return;
        written.push_back({sectionPrefix + text::lower(text::trim(parameter.toString())), std::move(value)});
    });
    return written;
}

} // namespace

void fillSaveModel(stores::classINI_FILE& model, const SaveSources& sources)
{
    const Inherited inherited(sources.loadedFull, sources.catalogue);
    // A share parameter's server row that [global] did not set and that still holds Samba's default is
    // not written: the shares keep Samba's own default, and smb.conf does not gain lines (testparm
    // keeps some defaults written out, such as "mangling char = ~") on a save without edits.
    const QSet<QString> shareParameters = sources.catalogue ? shareParameterNames(*sources.catalogue) : QSet<QString>();
    const QSet<QString> setInGlobal =
        sources.loadedEffective ? parametersSetInGlobal(*sources.loadedEffective) : QSet<QString>();
    QSet<QString> offered;
    for (const ParameterRow& row : sources.serverRows) {
        const QString folded = row.name.toCaseFolded();
        offered.insert(folded);
        const QString value = row.configValue();
        if (value.isEmpty())
            continue;
        if (shareParameters.contains(folded) && !setInGlobal.contains(folded) && inherited.isInherited(folded, value))
            continue;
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

    // The shares' entries are sorted out on several cores (each share's on its own, reading only what
    // is shared), then put into the model in the shares' order, so a later row still replaces an
    // earlier one's value.
    const qsizetype count = sources.shares.size();
    std::vector<std::vector<WrittenEntry>> written(static_cast<std::size_t>(count));
    std::atomic<qsizetype> next {0};
    const auto sortOut = [&] {
        for (qsizetype i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed)) {
            if (const platform::DictionaryRef& share = sources.shares.at(i); share && !share->isEmpty())
                written[static_cast<std::size_t>(i)] = writtenEntriesOf(*share, inherited);
        }
    };
    std::vector<std::thread> helpers;
    for (int h = shareHelperCount(count); h > 0; --h)
        helpers.emplace_back(sortOut);
    sortOut();
    for (std::thread& helper : helpers)
        helper.join();
    for (const std::vector<WrittenEntry>& entries : written) {
        for (const WrittenEntry& entry : entries)
            model.INI_Data->setValue(entry.key, entry.value);
    }
}

} // namespace sambaconfig

#include "sambaconfig/parameter_catalogue.h"

#include "platform/text.h"
#include "stores/section_key.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace sambaconfig {

namespace text = platform::text;

QString typeWord(const QString& descriptor)
{
    return text::trim(text::nthField(descriptor, QStringLiteral(","), 1));
}

QStringList enumerationValues(const QString& descriptor)
{
    if (!text::equals(typeWord(descriptor), QStringLiteral("P_ENUM")))
        return {};
    const QString field = text::nthField(descriptor, QStringLiteral(","), 2);
    if (field.isEmpty())
        return {};
    return text::split(field, QStringLiteral("|"));
}

bool hasFlag(const QString& descriptor, const QString& flag)
{
    return text::contains(descriptor, flag);
}

namespace {

// Flag words are looked for in the descriptor upper-cased once, with plain searches: the catalogue
// has hundreds of entries and every fill of a parameter list reads all of them.
struct Flags {
    explicit Flags(const QString& descriptor) : upper(descriptor.toUpper()) {}
    bool has(QLatin1String flag) const { return upper.contains(flag); }
    QString upper;
};

bool hasScope(const Flags& flags)
{
    return flags.has(QLatin1String("FLAG_SHARE")) || flags.has(QLatin1String("FLAG_GLOBAL"));
}

bool excludedEverywhere(const Flags& flags)
{
    return flags.has(QLatin1String("FLAG_HIDE")) || flags.has(QLatin1String("FLAG_DEPRECATED"))
        || flags.has(QLatin1String("FLAG_SYNONYM"));
}

// Samba 3: the scope flags decide; a share parameter that [global] sets is also a server one.
bool offeredByFlags(const QString& name, const Flags& flags, ParameterList list, bool setInGlobal)
{
    const bool share = flags.has(QLatin1String("FLAG_SHARE"));
    const bool global = flags.has(QLatin1String("FLAG_GLOBAL"));
    const bool print = flags.has(QLatin1String("FLAG_PRINT"));
    if (list == ParameterList::Share)
        return share && !text::contains(name, QStringLiteral("acl compatibility"));
    return (!share && !print) || global || (share && setInGlobal);
}

bool isLocalBlock(const QString& block)
{
    return text::equals(block, QStringLiteral("LOCAL"));
}

// Samba 4: the block decides. Every share parameter is a default of all shares when [global] sets it.
bool offeredByBlock(const QString& name, const QString& block, ParameterList list)
{
    if (list == ParameterList::Share)
        return isLocalBlock(block) && !text::contains(name, QStringLiteral("acl compatibility"));
    return isLocalBlock(block) || text::equals(block, QStringLiteral("GLOBAL"));
}

// The order Samba prints a block in: letter case and blanks ignored ("add group script", "additional
// dns hostnames", "add machine script").
QString orderKey(const QString& name)
{
    QString key = name.toCaseFolded();
    key.remove(u' ');
    return key;
}

} // namespace

bool hasScopeFlags(const platform::Dictionary& catalogue)
{
    for (const auto& entry : catalogue.entries())
        if (hasScope(Flags(entry.value.toString())))
            return true;
    return false;
}

QList<CatalogueEntry> chooseEntries(const platform::Dictionary& catalogue, ParameterList list,
                                    const QSet<QString>& setInGlobal)
{
    const bool byFlags = hasScopeFlags(catalogue);
    QList<CatalogueEntry> chosen;
    QHash<QString, qsizetype> position; // folded name -> index in chosen
    for (const auto& entry : catalogue.entries()) {
        const QString block = stores::sectionOfKey(entry.key).toString();
        if (block.isEmpty())
            continue;
        const QString name = stores::parameterOfKey(entry.key).toString();
        const QString descriptor = entry.value.toString();
        const Flags flags(descriptor);
        // Samba 4 lists its internal "-valid" mark among the share parameters; it is no setting, and a
        // share saved with it off is dropped by Samba.
        if (name.isEmpty() || name.startsWith(u'-') || excludedEverywhere(flags))
            continue;
        const QString folded = name.toCaseFolded();
        const bool offered = byFlags ? offeredByFlags(name, flags, list, setInGlobal.contains(folded))
                                     : offeredByBlock(name, block, list);
        if (!offered)
            continue;
        const auto it = position.constFind(folded);
        if (it != position.cend()) {
            chosen[*it].descriptor = descriptor;
            continue;
        }
        position.insert(folded, chosen.size());
        chosen.append({name, descriptor});
    }
    if (byFlags || list != ParameterList::Server)
        return chosen;
    QList<std::pair<QString, qsizetype>> order; // each entry's order key and its place in chosen
    order.reserve(chosen.size());
    for (qsizetype i = 0; i < chosen.size(); ++i)
        order.append({orderKey(chosen.at(i).name), i});
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<CatalogueEntry> ordered;
    ordered.reserve(chosen.size());
    for (const auto& [key, i] : order)
        ordered.append(chosen.at(i));
    return ordered;
}

QSet<QString> shareParameterNames(const platform::Dictionary& catalogue)
{
    const bool byFlags = hasScopeFlags(catalogue);
    QSet<QString> names;
    for (const auto& entry : catalogue.entries()) {
        const QStringView block = stores::sectionOfKey(entry.key);
        if (block.isEmpty())
            continue;
        const bool share = byFlags ? Flags(entry.value.toString()).has(QLatin1String("FLAG_SHARE"))
                                   : isLocalBlock(block.toString());
        if (share)
            names.insert(stores::parameterOfKey(entry.key).toString().toCaseFolded());
    }
    return names;
}

bool isBooleanType(const QString& descriptor)
{
    const QString word = typeWord(descriptor);
    return text::equals(word, QStringLiteral("P_BOOL")) || text::equals(word, QStringLiteral("P_BOOLREV"));
}

CellKind cellKindFor(const QString& descriptor)
{
    if (isBooleanType(descriptor))
        return CellKind::CheckBox;
    const QString word = typeWord(descriptor);
    if (text::equals(word, QStringLiteral("P_ENUM")))
        return CellKind::Popup;
    // Samba 3 prints the character type as "CHAR"; Samba 4 as "P_CHAR". Samba 4's byte counts and
    // command lists are an integer and a list to the user.
    static const char* const editable[] = {"CHAR", "P_CHAR", "P_INTEGER", "P_BYTES", "P_LIST", "P_CMDLIST",
                                           "P_OCTAL", "P_STRING", "P_USTRING"};
    for (const char* candidate : editable)
        if (text::equals(word, QString::fromLatin1(candidate)))
            return CellKind::EditableText;
    return CellKind::Plain;
}

} // namespace sambaconfig

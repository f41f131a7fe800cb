#include "sambaconfig/parameter_catalogue.h"

#include "platform/text.h"

#include <QHash>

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

bool hasScopeFlags(const platform::Dictionary& catalogue)
{
    for (const auto& entry : catalogue.entries()) {
        const QString descriptor = entry.value.toString();
        if (hasFlag(descriptor, QStringLiteral("FLAG_SHARE")) || hasFlag(descriptor, QStringLiteral("FLAG_GLOBAL")))
            return true;
    }
    return false;
}

namespace {

bool excludedEverywhere(const QString& descriptor)
{
    return hasFlag(descriptor, QStringLiteral("FLAG_HIDE")) || hasFlag(descriptor, QStringLiteral("FLAG_DEPRECATED"))
        || hasFlag(descriptor, QStringLiteral("FLAG_SYNONYM"));
}

// Samba 3: the scope flags decide.
bool offeredByFlags(const QString& name, const QString& descriptor, ParameterList list)
{
    const bool share = hasFlag(descriptor, QStringLiteral("FLAG_SHARE"));
    const bool global = hasFlag(descriptor, QStringLiteral("FLAG_GLOBAL"));
    const bool print = hasFlag(descriptor, QStringLiteral("FLAG_PRINT"));
    if (list == ParameterList::Share)
        return share && !text::contains(name, QStringLiteral("acl compatibility"));
    return (!share && !print) || global;
}

// Samba 4: the block decides.
bool offeredByBlock(const QString& name, const QString& block, ParameterList list)
{
    if (list == ParameterList::Share)
        return text::equals(block, QStringLiteral("LOCAL")) && !text::contains(name, QStringLiteral("acl compatibility"));
    return text::equals(block, QStringLiteral("GLOBAL"));
}

} // namespace

QList<CatalogueEntry> chooseEntries(const platform::Dictionary& catalogue, ParameterList list)
{
    const bool byFlags = hasScopeFlags(catalogue);
    QList<CatalogueEntry> chosen;
    QHash<QString, qsizetype> position; // folded name -> index in chosen
    for (const auto& entry : catalogue.entries()) {
        const int slash = text::find(entry.key, QStringLiteral("/"));
        if (slash == 0)
            continue;
        const QString block = text::left(entry.key, slash - 1);
        const QString name = text::mid(entry.key, slash + 1);
        const QString descriptor = entry.value.toString();
        // Samba 4 lists its internal "-valid" mark among the share parameters; it is no setting, and a
        // share saved with it off is dropped by Samba.
        if (name.isEmpty() || name.startsWith(u'-') || excludedEverywhere(descriptor))
            continue;
        const bool offered = byFlags ? offeredByFlags(name, descriptor, list) : offeredByBlock(name, block, list);
        if (!offered)
            continue;
        const QString folded = name.toCaseFolded();
        const auto it = position.constFind(folded);
        if (it != position.cend()) {
            chosen[*it].descriptor = descriptor;
            continue;
        }
        position.insert(folded, chosen.size());
        chosen.append({name, descriptor});
    }
    return chosen;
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

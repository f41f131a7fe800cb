#include "sambaconfig/share_names.h"

#include "platform/text.h"
#include "stores/section_key.h"

namespace sambaconfig {

namespace text = platform::text;

namespace {

// Characters no share name keeps: the section header's brackets, the key separator and control
// characters (line breaks among them).
bool unsafeInSectionName(QChar c)
{
    return c == u'[' || c == u']' || c == u'/' || c.category() == QChar::Other_Control
        || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

QString withoutUnsafe(const QString& name)
{
    QString result;
    result.reserve(name.size());
    for (const QChar c : name)
        if (!unsafeInSectionName(c))
            result.append(c);
    return result;
}

// What a folder name loses on its way to a share name, besides the blanks.
bool strippedFromFolderName(QChar c)
{
    static const QString removed = QStringLiteral("\"/\\?%*:|<>()");
    return removed.contains(c) || unsafeInSectionName(c) || c.isSpace();
}

} // namespace

QString shareNameFromFolderName(const QString& folderName)
{
    QString name;
    for (const QChar c : text::upper(folderName))
        if (!strippedFromFolderName(c))
            name.append(c);
    return text::left(name, kFolderShareNameLength);
}

QString safeShareName(const QString& typedName)
{
    return text::trim(withoutUnsafe(typedName));
}

QString updatedShareName(const QString& typedName, const QString& current)
{
    return typedName == current ? current : safeShareName(typedName);
}

bool isReservedShareName(const QString& name)
{
    return stores::sectionName(name) == QLatin1String("GLOBAL");
}

QString freeShareName(const QString& name, const std::function<bool(const QString&)>& taken)
{
    QString candidate = name;
    for (int n = 1; isReservedShareName(candidate) || taken(candidate); ++n)
        candidate = name + u'_' + QString::number(n);
    return candidate;
}

} // namespace sambaconfig

#include "stores/section_key.h"

#include "platform/text.h"

namespace stores {

bool isSambaBlank(QChar c)
{
    switch (c.unicode()) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
        return true;
    default:
        return false;
    }
}

QString parameterKeyPart(QStringView name)
{
    QString part = name.toString();
    part.replace(u'/', QChar(kSlashInParameter));
    return part;
}

QString parameterName(QStringView keyPart)
{
    QString name = keyPart.toString();
    name.replace(QChar(kSlashInParameter), u'/');
    return name;
}

QStringView trimmedSambaBlanks(QStringView s)
{
    while (!s.isEmpty() && isSambaBlank(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && isSambaBlank(s.back()))
        s.chop(1);
    return s;
}

namespace {

bool isGlobal(QStringView name)
{
    QString letters;
    for (const QChar c : name) {
        if (!isSambaBlank(c))
            letters += QChar(platform::text::asciiLower(c.unicode()));
        if (letters.size() > 7)
            return false;
    }
    return letters == QLatin1String("global") || letters == QLatin1String("globals");
}

} // namespace

QString sectionName(QStringView name)
{
    if (isGlobal(name))
        return QStringLiteral("GLOBAL");
    QString form;
    form.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (isSambaBlank(name[i]) && i > 0 && isSambaBlank(name[i - 1]))
            continue;
        form += QChar(platform::text::asciiUpper(name[i].unicode()));
    }
    return form;
}

} // namespace stores

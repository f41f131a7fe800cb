/*
 * Turns names into the forms in which they are compared, without keeping any state. The forms
 * build on one another: sectionName settles the global section and then folds blanks and ASCII
 * case, mergedName folds that result further, and sectionSambaFinds tries the first form before
 * the looser one.
 */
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

// The name's ASCII letters in lower case and without Samba's blanks, as Samba compares a name with
// its fixed ones; empty when that holds more than `longest` characters.
QString fixedNameForm(QStringView name, qsizetype longest)
{
    QString letters;
    for (const QChar c : name) {
        if (!isSambaBlank(c))
            letters += QChar(platform::text::asciiLower(c.unicode()));
        // Ends the walk early on a long name; the empty text equals none of the fixed names, so
        // callers need no length check.
        if (letters.size() > longest)
            return {};
    }
    return letters;
}

bool isGlobal(QStringView name)
{
    // 7 is the length of "globals", the longer of the two; a lower limit would lose it.
    const QString letters = fixedNameForm(name, 7);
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
        // Looks back in the name, not in the form, so a whole run shrinks to its first blank:
        // "my", space, tab, "music" gives "MY MUSIC".
        if (isSambaBlank(name[i]) && i > 0 && isSambaBlank(name[i - 1]))
            continue;
        form += QChar(platform::text::asciiUpper(name[i].unicode()));
    }
    return form;
}

QString mergedName(QStringView name)
{
    return platform::text::caseFolded(sectionName(name));
}

QString sectionSambaFinds(QStringView name, const QMultiHash<QString, QString>& sectionsByMergedName)
{
    const QString form = sectionName(name);
    const QList<QString> candidates = sectionsByMergedName.values(platform::text::caseFolded(form));
    // With "É" and "é" both present each finds itself, and with "É" alone "é" finds "É". Several
    // candidates without an exact match give nothing rather than a guess, so a form inserted twice
    // counts as ambiguous here.
    if (candidates.contains(form))
        return form;
    return candidates.size() == 1 ? candidates.first() : QString();
}

bool isHomesName(QStringView name)
{
    return fixedNameForm(name, 5) == QLatin1String("homes");
}

bool isPrintersName(QStringView name)
{
    return fixedNameForm(name, 8) == QLatin1String("printers");
}

} // namespace stores

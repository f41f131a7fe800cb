#include "sambaconfig/parameter_values.h"

#include "platform/localized.h"
#include "platform/text.h"
#include "sambaconfig/parameter_catalogue.h"
#include "sambaconfig/share_dictionary.h"

#include <QHash>

#include <climits>

namespace sambaconfig {

namespace {

enum class ValueType { Any, Integer, Octal, Bytes, Boolean, Enumeration };

ValueType valueTypeOf(const QString& descriptor)
{
    const QString word = typeWord(descriptor).toUpper();
    if (word == QLatin1String("P_INTEGER"))
        return ValueType::Integer;
    if (word == QLatin1String("P_OCTAL"))
        return ValueType::Octal;
    if (word == QLatin1String("P_BYTES"))
        return ValueType::Bytes;
    if (word == QLatin1String("P_BOOL") || word == QLatin1String("P_BOOLREV"))
        return ValueType::Boolean;
    if (word == QLatin1String("P_ENUM"))
        return ValueType::Enumeration;
    return ValueType::Any;
}

bool isDigit(QChar c, int base)
{
    return c >= u'0' && c < QChar(u'0' + base);
}

// Digits of the base from the start of text; false when there is none or the number exceeds limit.
bool readNumber(QStringView text, int base, qint64 limit, qsizetype& at, qint64& number)
{
    const qsizetype start = at;
    number = 0;
    while (at < text.size() && isDigit(text[at], base)) {
        number = number * base + (text[at].unicode() - u'0');
        if (number > limit)
            return false;
        ++at;
    }
    return at > start;
}

bool isInteger(QStringView text)
{
    qsizetype at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    qint64 number = 0;
    return readNumber(text, 10, negative ? -qint64(INT_MIN) : INT_MAX, at, number) && at == text.size();
}

bool isOctal(QStringView text)
{
    qsizetype at = 0;
    qint64 number = 0;
    return readNumber(text, 8, UINT_MAX, at, number) && at == text.size();
}

bool isByteSize(QStringView text)
{
    qsizetype at = 0;
    qint64 number = 0;
    if (!readNumber(text, 10, INT_MAX, at, number))
        return false;
    const QStringView unit = text.mid(at).trimmed();
    if (unit.isEmpty())
        return true;
    static const QString units = QStringLiteral("KMGTP");
    const qsizetype power = unit.size() == 1 ? units.indexOf(unit[0].toUpper()) : -1;
    if (power < 0)
        return false;
    return number <= (qint64(INT_MAX) >> (10 * (power + 1)));
}

bool isBoolean(const QString& text)
{
    for (const char* word : {"yes", "no", "true", "false", "on", "off", "1", "0"}) {
        if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString problemText(const char* key, const char* english, const QString& parameter, const QString& value)
{
    return platform::localizedText(QString::fromLatin1(key), QString::fromUtf8(english)).arg(parameter, value);
}

} // namespace

QString valueTypeProblem(const QString& parameter, const QString& descriptor, const QString& value)
{
    const QString v = value.trimmed();
    if (v.isEmpty() || v == kPlaceholder)
        return {};
    switch (valueTypeOf(descriptor)) {
    case ValueType::Any:
        return {};
    case ValueType::Integer:
        if (isInteger(v))
            return {};
        return problemText("sambaconfig.NotAnInteger", "\u201c%1\u201d takes a whole number, such as 0 or 100; \u201c%2\u201d is not one.",
                           parameter, value);
    case ValueType::Octal:
        if (isOctal(v))
            return {};
        return problemText("sambaconfig.NotAnOctalNumber",
                           "\u201c%1\u201d takes an octal number (digits 0 to 7), such as 0744; \u201c%2\u201d is not one.",
                           parameter, value);
    case ValueType::Bytes:
        if (isByteSize(v))
            return {};
        return problemText("sambaconfig.NotAByteSize",
                           "\u201c%1\u201d takes a size in bytes, a whole number that may end in K, M, G, T or P, up to "
                           "2147483647 bytes; \u201c%2\u201d is not one.",
                           parameter, value);
    case ValueType::Boolean:
        if (isBoolean(v))
            return {};
        return problemText("sambaconfig.NotABoolean", "\u201c%1\u201d takes yes or no; \u201c%2\u201d is neither.",
                           parameter, value);
    case ValueType::Enumeration: {
        const QStringList allowed = enumerationValues(descriptor);
        for (const QString& choice : allowed) {
            if (choice.compare(v, Qt::CaseInsensitive) == 0)
                return {};
        }
        return problemText("sambaconfig.NotAChoice", "\u201c%1\u201d takes one of: %3; \u201c%2\u201d is not one of them.",
                           parameter, value)
            .arg(allowed.join(QStringLiteral(", ")));
    }
    }
    return {};
}

QString firstValueTypeProblem(const QList<ParameterRow>& serverRows, const QList<platform::DictionaryRef>& shares,
                              const platform::Dictionary* catalogue)
{
    for (const ParameterRow& row : serverRows) {
        if (QString problem = valueTypeProblem(row.name, row.descriptor, row.configValue()); !problem.isEmpty())
            return problem;
    }
    if (!catalogue)
        return {};
    // Only the parameters whose type is checked, by folded name ("BLOCK/name" keys of the catalogue).
    QHash<QString, QString> checked;
    for (const platform::Dictionary::Entry& entry : catalogue->entries()) {
        const QString descriptor = entry.value.toString();
        if (valueTypeOf(descriptor) != ValueType::Any)
            checked.insert(parameterOfKey(entry.key).toCaseFolded(), descriptor);
    }
    for (const platform::DictionaryRef& share : shares) {
        if (!share)
            continue;
        for (const platform::Dictionary::Entry& entry : share->entries()) {
            const QString parameter = parameterOfKey(entry.key);
            const auto found = checked.constFind(parameter.toCaseFolded());
            if (found == checked.constEnd())
                continue;
            if (QString problem = valueTypeProblem(parameter, *found, entry.value.toString()); !problem.isEmpty())
                return shareSection(*share) + QStringLiteral(": ") + problem;
        }
    }
    return {};
}

} // namespace sambaconfig

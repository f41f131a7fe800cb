/*
 * Checks that configuration values fit the types their descriptors give, and words the problem
 * when one does not. A descriptor is reduced to a ParsedType, and problemOf puts the value through
 * the test for that type; an empty string means a fit. valueTypeProblem does this for one value.
 * firstValueTypeProblem first turns the catalogue into a lookup by folded parameter name, then
 * walks the written entries in order and stops at the first misfit.
 */
#include "sambaconfig/parameter_values.h"

#include "platform/localized.h"
#include "platform/text.h"
#include "stores/section_key.h"
#include "sambaconfig/parameter_catalogue.h"
#include "sambaconfig/share_dictionary.h"

#include <QHash>

#include <algorithm>
#include <climits>

namespace sambaconfig {

namespace {

// Any is the type nothing is checked for. A type added here also needs a case in problemOf, whose
// final return otherwise lets every value pass.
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
    // Only ASCII digits count, which QChar::isDigit would not ensure. The range is right for bases
    // up to 10; base 8 gives 0 to 7.
    return c >= u'0' && c < QChar(u'0' + base);
}

// Digits of the base from the start of text; false when there is none or the number exceeds limit.
bool readNumber(QStringView text, int base, qint64 limit, qsizetype& at, qint64& number)
{
    const qsizetype start = at;
    number = 0;
    while (at < text.size() && isDigit(text[at], base)) {
        number = number * base + (text[at].unicode() - u'0');
        // Testing the limit at each digit keeps the number from overflowing: the largest limit
        // passed is UINT_MAX, and ten times that plus 9 still fits a qint64. On this return, at
        // stays on the digit that went over.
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
    // The negative range reaches one further, so -2147483648 passes and 2147483648 does not. Text
    // left after the digits, as in "12x", is refused, and a lone sign fails for want of digits.
    return readNumber(text, 10, negative ? -qint64(INT_MIN) : INT_MAX, at, number) && at == text.size();
}

bool isOctal(QStringView text)
{
    qsizetype at = 0;
    qint64 number = 0;
    // The limit is that of an unsigned 32-bit number, 37777777777 in octal. A sign is not
    // accepted.
    return readNumber(text, 8, UINT_MAX, at, number) && at == text.size();
}

bool isByteSize(QStringView text)
{
    qsizetype at = 0;
    qint64 number = 0;
    if (!readNumber(text, 10, INT_MAX, at, number))
        return false;
    // Spaces between number and unit are allowed, so "10 K" passes.
    const QStringView unit = text.mid(at).trimmed();
    if (unit.isEmpty())
        return true;
    static const QString units = QStringLiteral("KMGTP");
    // The letter's place in units is its power of 1024 less one: K gives 0, M gives 1. A longer
    // unit such as "KB" gives -1 and is refused.
    const qsizetype power = unit.size() == 1 ? units.indexOf(unit[0].toUpper()) : -1;
    if (power < 0)
        return false;
    // Shifting the limit down, rather than multiplying the number up, avoids overflow. K allows up
    // to 2097151, M up to 2047 and G up to 1; for T and P the shifted limit is 0, so only 0
    // passes.
    return number <= (qint64(INT_MAX) >> (10 * (power + 1)));
}

bool isBoolean(QStringView text)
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

namespace {

// A parameter's type as the check needs it, worked out once from its descriptor.
struct ParsedType {
    ValueType type = ValueType::Any;
    QStringList choices; // an enumeration's values
};

ParsedType parsedType(const QString& descriptor)
{
    ParsedType parsed;
    parsed.type = valueTypeOf(descriptor);
    if (parsed.type == ValueType::Enumeration)
        parsed.choices = enumerationValues(descriptor);
    return parsed;
}

QString problemOf(const ParsedType& parsed, const QString& parameter, const QString& value)
{
    const QStringView v = QStringView(value).trimmed();
    // The trimmed text is what gets checked, while the message quotes the value as written. The
    // placeholder counts as no value, like empty text.
    if (v.isEmpty() || v == kPlaceholder)
        return {};
    switch (parsed.type) {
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
        for (const QString& choice : parsed.choices) {
            if (v.compare(choice, Qt::CaseInsensitive) == 0)
                return {};
        }
        return problemText("sambaconfig.NotAChoice", "\u201c%1\u201d takes one of: %3; \u201c%2\u201d is not one of them.",
                           parameter, value)
            .arg(parsed.choices.join(QStringLiteral(", ")));
    }
    }
    return {};
}

// Whether the text is ASCII without capitals: a model's parameter names are, and are then looked up
// as they stand.
bool isLowerAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80 && !(c >= u'A' && c <= u'Z'); });
}

} // namespace

QString valueTypeProblem(const QString& parameter, const QString& descriptor, const QString& value)
{
    return problemOf(parsedType(descriptor), parameter, value);
}

QString firstValueTypeProblem(const platform::Dictionary& written, const platform::Dictionary* catalogue)
{
    if (!catalogue)
        return {};
    // The parameters whose type is checked, by folded name ("BLOCK/name" keys of the catalogue), each
    // descriptor parsed once; the hash's keys view the names kept in names.
    QList<QString> names;
    QList<ParsedType> types;
    for (const platform::Dictionary::Entry& entry : catalogue->entries()) {
        const QString descriptor = entry.value.toString();
        if (valueTypeOf(descriptor) == ValueType::Any)
            continue;
        names.append(stores::parameterOfKey(entry.key).toString().toCaseFolded());
        types.append(parsedType(descriptor));
    }
    // Maps each name to the index that names and types share. Where two catalogue names fold
    // alike, the later one's type is used.
    QHash<QStringView, qsizetype> checked;
    checked.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        checked.insert(QStringView(names[i]), i);

    for (const platform::Dictionary::Entry& entry : written.entries()) {
        const QStringView section = stores::sectionOfKey(entry.key);
        if (section.isNull())
            continue;
        const QStringView parameter = stores::parameterOfKey(entry.key);
        auto found = checked.constFind(parameter);
        // A miss is final for a name already in lower-case ASCII, as folding would not change it;
        // "Max Connections" is folded and looked up again.
        if (found == checked.cend() && !isLowerAscii(parameter)) {
            const QString folded = parameter.toString().toCaseFolded();
            found = checked.constFind(QStringView(folded));
        }
        if (found == checked.cend())
            continue;
        const QString problem = problemOf(types[*found], parameter.toString(), entry.value.toString());
        if (problem.isEmpty())
            continue;
        if (section.compare(QLatin1String("global"), Qt::CaseInsensitive) == 0)
            return problem;
        return section.toString() + QStringLiteral(": ") + problem;
    }
    return {};
}

} // namespace sambaconfig

#include "platform/text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace platform::text {

int find(const QString& hay, const QString& needle, int start)
{
    if (start < 1)
        start = 1;
    if (start > hay.size() + 1)
        return 0;
    const qsizetype at = hay.indexOf(needle, start - 1, Qt::CaseInsensitive);
    return at < 0 ? 0 : int(at) + 1;
}

bool contains(const QString& hay, const QString& needle)
{
    return hay.contains(needle, Qt::CaseInsensitive);
}

bool equals(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int compare(const QString& a, const QString& b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool startsWith(const QString& text, const QString& prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

bool endsWith(const QString& text, const QString& suffix)
{
    return text.endsWith(suffix, Qt::CaseInsensitive);
}

QString replaceAll(const QString& text, const QString& what, const QString& with)
{
    if (what.isEmpty())
        return text;
    QString result = text;
    return result.replace(what, with, Qt::CaseInsensitive);
}

QStringList split(const QString& text, const QString& delimiter)
{
    if (delimiter.isEmpty())
        return {text};
    return text.split(delimiter, Qt::KeepEmptyParts, Qt::CaseInsensitive);
}

int countFields(const QString& text, const QString& delimiter)
{
    return int(split(text, delimiter).size());
}

QString nthField(const QString& text, const QString& delimiter, int n)
{
    const QStringList fields = split(text, delimiter);
    return (n >= 1 && n <= fields.size()) ? fields.at(n - 1) : QString();
}

QString mid(const QString& text, int start, int length)
{
    if (start < 1)
        start = 1;
    if (start > text.size() || length == 0)
        return {};
    return length < 0 ? text.mid(start - 1) : text.mid(start - 1, length);
}

QString left(const QString& text, int count)
{
    return count <= 0 ? QString() : text.left(count);
}

QString right(const QString& text, int count)
{
    return count <= 0 ? QString() : text.right(count);
}

QString trim(const QString& text)
{
    return text.trimmed();
}

QString trimLeft(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return text.mid(i);
}

QString trimRight(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

QString upper(const QString& text)
{
    return text.toUpper();
}

QString lower(const QString& text)
{
    return text.toLower();
}

namespace {

// Appends ASCII text to out, each character passed through convert.
template <typename Convert>
void appendAsciiConverted(QString& out, QStringView text, Convert convert)
{
    const qsizetype at = out.size();
    out.resize(at + text.size());
    std::transform(text.begin(), text.end(), out.begin() + at, [&](QChar c) { return QChar(convert(c.unicode())); });
}

bool changedByLowering(QChar c)
{
    return asciiLower(c.unicode()) != c.unicode();
}

} // namespace

bool isAscii(QStringView text)
{
    // One pass without early exit, which the compiler can do many characters at a time.
    char16_t all = 0;
    for (const QChar c : text)
        all |= c.unicode();
    return all < 0x80;
}

QString caseFolded(const QString& text)
{
    if (!isAscii(text))
        return text.toCaseFolded();
    if (std::none_of(text.begin(), text.end(), changedByLowering))
        return text;
    QString result;
    appendLower(result, text);
    return result;
}

void appendUpper(QString& out, QStringView text)
{
    if (isAscii(text))
        appendAsciiConverted(out, text, [](char16_t c) { return asciiUpper(c); });
    else
        out += text.toString().toUpper();
}

void appendLower(QString& out, QStringView text)
{
    if (isAscii(text))
        appendAsciiConverted(out, text, [](char16_t c) { return asciiLower(c); });
    else
        out += text.toString().toLower();
}

double val(const QString& text)
{
    const QString s = trimLeft(text);
    if (s.startsWith(QLatin1String("&h"), Qt::CaseInsensitive)) {
        qsizetype end = 2;
        while (end < s.size() && std::isxdigit(s.at(end).toLatin1()))
            ++end;
        bool ok = false;
        const qulonglong v = s.mid(2, end - 2).toULongLong(&ok, 16);
        return ok ? double(v) : 0.0;
    }
    // The longest prefix of the form [sign] digits [. digits] [e [sign] digits].
    qsizetype i = 0;
    auto digits = [&] {
        const qsizetype from = i;
        while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128)
            ++i;
        return i - from;
    };
    if (i < s.size() && (s.at(i) == u'+' || s.at(i) == u'-'))
        ++i;
    qsizetype mantissa = digits();
    if (i < s.size() && s.at(i) == u'.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return 0.0;
    qsizetype end = i;
    if (i < s.size() && (s.at(i) == u'e' || s.at(i) == u'E')) {
        ++i;
        if (i < s.size() && (s.at(i) == u'+' || s.at(i) == u'-'))
            ++i;
        if (digits() > 0)
            end = i;
    }
    return s.left(end).toDouble();
}

int valInt(const QString& text)
{
    const double v = std::trunc(val(text));
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(v);
}

QString forDisplay(const QString& message)
{
    return normalizeLineBreaks(message, QStringLiteral("\n"));
}

QString normalizeLineBreaks(const QString& text, const QString& lineBreak)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            result += lineBreak;
        } else if (c == u'\n') {
            result += lineBreak;
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace platform::text

/*
 * Implements 1-based, case-insensitive text operations over QString's 0-based ones, along with
 * number reading, line breaks and a UTF-8 codec that loses no byte. A byte that is not valid UTF-8
 * travels as a lone low surrogate: decodeInto creates it, appendBytes turns it back, and the case
 * conversions step around it. Those conversions take a quicker path when the text is pure ASCII.
 * BytesDecoder alone keeps something between calls, the unfinished end of its last piece.
 */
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
    // The position just past the last character is still allowed, and only an empty needle is
    // found there: in "abc" at 4, while a start of 5 gives 0.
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
    // Qt promises only the sign of the result, so it is reduced to -1, 0 or 1.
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
    // For an empty search text QString::replace would insert the new text around the characters.
    if (what.isEmpty())
        return text;
    QString result = text;
    return result.replace(what, with, Qt::CaseInsensitive);
}

QStringList split(const QString& text, const QString& delimiter)
{
    // Without a delimiter the whole text is one field; QString would split between the characters.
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
    // A start before the text moves to 1 without shortening the length: start -2 with length 3
    // gives the first three characters.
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

namespace {

// Appends text converted by convert, a case conversion of Qt's. Qt puts U+FFFD where a surrogate
// stands alone, and such a surrogate is a byte that was read where it was no UTF-8 (fromBytes): it is
// kept as it is, and the text around it converted.
template <typename Convert>
void appendKeepingBytes(QString& out, QStringView text, Convert convert)
{
    // Whole runs go to convert, not single characters, since a conversion can change the length (ß
    // becomes SS) and needs surrogate pairs intact. For "a", U+DCE4, "b" the loop converts "a",
    // copies the surrogate and leaves "b" to the last line.
    qsizetype run = 0; // the start of the characters not yet converted
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!QChar::isSurrogate(c))
            continue;
        // A proper pair is one character and stays in the run; its second half is skipped so that
        // it is not taken for a lone surrogate.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            continue;
        }
        out += convert(text.sliced(run, i - run).toString());
        out += text[i];
        run = i + 1;
    }
    out += convert(text.sliced(run).toString());
}

QString toUpper(const QString& s)
{
    return s.toUpper();
}

QString toLower(const QString& s)
{
    return s.toLower();
}

QString toCaseFolded(const QString& s)
{
    return s.toCaseFolded();
}

} // namespace

QString upper(const QString& text)
{
    QString out;
    appendUpper(out, text);
    return out;
}

QString lower(const QString& text)
{
    QString out;
    appendLower(out, text);
    return out;
}

namespace {

// Appends ASCII text to out, each character passed through convert.
template <typename Convert>
void appendAsciiConverted(QString& out, QStringView text, Convert convert)
{
    // ASCII conversion keeps the length, so out grows once and is filled from its old end. Growing
    // may move its buffer, which is why text must not lie inside it.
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
    // The gathered bits stay below 0x80 exactly when every character does. An empty text counts as
    // ASCII.
    return all < 0x80;
}

QString caseFolded(const QString& text)
{
    if (!isAscii(text)) {
        QString folded;
        appendKeepingBytes(folded, text, toCaseFolded);
        return folded;
    }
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
        appendKeepingBytes(out, text, toUpper);
}

void appendLower(QString& out, QStringView text)
{
    if (isAscii(text))
        appendAsciiConverted(out, text, [](char16_t c) { return asciiLower(c); });
    else
        appendKeepingBytes(out, text, toLower);
}

double val(const QString& text)
{
    const QString s = trimLeft(text);
    if (s.startsWith(QLatin1String("&h"), Qt::CaseInsensitive)) {
        qsizetype end = 2;
        while (end < s.size() && std::isxdigit(s.at(end).toLatin1()))
            ++end;
        // Without a digit after the prefix, or with a value past 64 bits, the conversion fails and
        // the result is 0.
        bool ok = false;
        const qulonglong v = s.mid(2, end - 2).toULongLong(&ok, 16);
        return ok ? double(v) : 0.0;
    }
    // The longest prefix of the form [sign] digits [. digits] [e [sign] digits].
    qsizetype i = 0;
    // Moves i past ASCII digits and returns how many there were. isDigit() alone would also accept
    // the digits of other scripts.
    auto digits = [&] {
        const qsizetype from = i;
        while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128)
            ++i;
        return i - from;
    };
    if (i < s.size() && (s.at(i) == u'+' || s.at(i) == u'-'))
        ++i;
    // Digits on both sides of the point count together, so ".5" is a number while "." and "-" give
    // 0.
    qsizetype mantissa = digits();
    if (i < s.size() && s.at(i) == u'.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return 0.0;
    // The end moves past an exponent only when it has digits: "2e+" is read as 2, while "-3.5e2x"
    // is read up to the x.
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
    // The limits are checked before the cast, because converting a double outside int's range is
    // undefined. "3e9" gives 2147483647.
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
            // A carriage return takes the line feed right behind it along, so "a\r\nb\rc" has two
            // breaks, not three.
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

namespace {

constexpr char16_t kFirstByteSurrogate = 0xDC80; // stands for the byte 0x80; 0xDCFF for 0xFF

// The length of the valid UTF-8 sequence that bytes begin with (a byte below 0x80 counts as one); 0
// when none begins there; -1 when the bytes end inside a sequence that may yet be valid. Overlong
// forms, encoded surrogates (ED A0..ED BF) and code points past U+10FFFF are not valid.
int sequenceLength(const uchar* p, qsizetype available)
{
    // At least one byte must be available, as the lead is read first; decodeInto calls this only
    // while bytes are left.
    const uchar lead = p[0];
    if (lead < 0x80)
        return 1;
    int length = 0;
    uchar low = 0x80;  // the bounds of the second byte; further bytes are 80..BF
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Four leads narrow the range of the second byte. E0 80 would spell a value that fits
        // fewer bytes, so E0 needs A0 or more; ED A0 would begin a surrogate, so ED allows 9F at
        // most.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        // 80..BF only continue a sequence, C0 and C1 could only begin overlong forms, and F5
        // upwards lies past the last code point.
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        // The bytes present are checked before the end is reported: E2 41 is invalid at once,
        // while E2 82 may still be completed.
        if (i >= available)
            return -1;
        if (p[i] < (i == 1 ? low : 0x80) || p[i] > (i == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

char32_t codePoint(const uchar* p, int length)
{
    // The payload bits of the lead byte, indexed by the sequence's length. For E2 82 AC the value
    // grows from 0x2 to 0x82 to 0x20AC, the euro sign.
    static constexpr uchar kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = p[0] & kLeadBits[length];
    for (int i = 1; i < length; ++i)
        c = (c << 6) | (p[i] & 0x3F);
    return c;
}

// Decodes bytes onto out; how many were read. Unless last, a sequence cut short at the end is left
// for the next piece.
qsizetype decodeInto(QString& out, QByteArrayView bytes, bool last)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    // Room enough: no sequence gives more UTF-16 units than it has bytes, and a stray byte gives
    // one.
    out.reserve(out.size() + n);
    qsizetype i = 0;
    while (i < n) {
        // ASCII, which is nearly all of a configuration, goes over in runs.
        qsizetype run = i;
        while (run < n && p[run] < 0x80)
            ++run;
        if (run > i) {
            out.append(QLatin1String(bytes.data() + i, run - i));
            i = run;
            continue;
        }
        const int length = sequenceLength(p + i, n - i);
        if (length < 0 && !last)
            break;
        // Only one byte is consumed, even where a sequence broke off later, so the next round
        // looks at the following byte afresh and valid text behind it is kept. Byte E4 becomes
        // 0xDC80 + 0x64 = U+DCE4.
        if (length <= 0) {
            out.append(QChar(char16_t(kFirstByteSurrogate + (p[i] - 0x80))));
            ++i;
            continue;
        }
        const char32_t c = codePoint(p + i, length);
        if (c > 0xFFFF) {
            out.append(QChar(QChar::highSurrogate(c)));
            out.append(QChar(QChar::lowSurrogate(c)));
        } else {
            out.append(QChar(char16_t(c)));
        }
        i += length;
    }
    // Less than n only when a cut sequence was left, which is at most three bytes.
    return i;
}

} // namespace

QString fromBytes(QByteArrayView bytes)
{
    QString text;
    decodeInto(text, bytes, true);
    return text;
}

bool appendBytes(QByteArray& out, QStringView text)
{
    const qsizetype before = out.size();
    const qsizetype n = text.size();
    qsizetype run = 0; // the start of the characters not yet written
    for (qsizetype i = 0; i < n;) {
        const char16_t c = text[i].unicode();
        if (!QChar::isSurrogate(c)) {
            ++i;
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            i += 2;
            continue;
        }
        // Runs written before this surrogate was met are cut off again, so that the caller finds
        // out as it was.
        if (c < kFirstByteSurrogate || c > kFirstByteSurrogate + 0x7F) {
            out.truncate(before);
            return false;
        }
        // The surrogate is kept out of the run, as toUtf8() would replace it. U+DCE4 is written as
        // 0x80 + 0x64 = E4.
        out += text.mid(run, i - run).toUtf8();
        out += char(0x80 + (c - kFirstByteSurrogate));
        run = ++i;
    }
    out += text.mid(run).toUtf8();
    return true;
}

std::optional<QByteArray> toBytes(QStringView text)
{
    QByteArray bytes;
    if (!appendBytes(bytes, text))
        return std::nullopt;
    return bytes;
}

QString BytesDecoder::decode(QByteArrayView piece, bool last)
{
    QString text;
    // With nothing held, the piece is decoded where it lies. For the pieces E2 82 and AC, the
    // first leaves both its bytes in m_held, and the second is joined to them and gives the euro
    // sign.
    if (m_held.isEmpty()) {
        const qsizetype read = decodeInto(text, piece, last);
        // The rest is copied, as the piece's memory belongs to the caller. After the last piece
        // nothing is held, because decodeInto then reads to the end.
        m_held = piece.sliced(read).toByteArray();
    } else {
        const QByteArray joined = m_held + piece.toByteArray();
        const qsizetype read = decodeInto(text, joined, last);
        m_held = joined.sliced(read);
    }
    return text;
}

} // namespace platform::text

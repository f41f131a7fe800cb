#pragma once
// Text operations with the program's conventions: positions and lengths count characters, the first
// character is at position 1, and finding, replacing, splitting and comparing ignore letter case.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform::text {

// Position (1-based) of the first occurrence of needle in hay at or after start, or 0 when none.
// An empty needle is found at start.
int find(const QString& hay, const QString& needle, int start = 1);
bool contains(const QString& hay, const QString& needle);

// Case-insensitive comparison: true when equal; compare() gives -1, 0 or 1.
bool equals(const QString& a, const QString& b);
int compare(const QString& a, const QString& b);
bool startsWith(const QString& text, const QString& prefix);
bool endsWith(const QString& text, const QString& suffix);

// Every occurrence of what, matched without regard to letter case, becomes with.
QString replaceAll(const QString& text, const QString& what, const QString& with);

// Splits at every occurrence of the delimiter (letter case ignored). An empty text gives one empty
// field, as counting fields does.
QStringList split(const QString& text, const QString& delimiter);
int countFields(const QString& text, const QString& delimiter);
// The n-th field (1-based), or an empty text past the last one.
QString nthField(const QString& text, const QString& delimiter, int n);

// Substrings by 1-based position; out-of-range requests are clipped, never fail.
QString mid(const QString& text, int start, int length = -1);
QString left(const QString& text, int count);
QString right(const QString& text, int count);

// Leading and trailing white space (blanks, tabs, line breaks) removed.
QString trim(const QString& text);
QString trimLeft(const QString& text);
QString trimRight(const QString& text);

// Letter case changed as QString's toUpper() and toLower() change it, but a byte read where it was
// no UTF-8 (fromBytes) is kept, where Qt puts U+FFFD.
QString upper(const QString& text);
QString lower(const QString& text);

// The same as QString's toCaseFolded(), toUpper() and toLower() (a byte read kept, as above), quicker on ASCII text, which the
// keys and names of configuration files almost always are (Qt converts every character through its
// Unicode tables). caseFolded gives the text itself, shared, when folding changes nothing;
// appendUpper and appendLower add the converted text to out without a temporary string (text must
// not be a part of out).
QString caseFolded(const QString& text);
void appendUpper(QString& out, QStringView text);
void appendLower(QString& out, QStringView text);

// Whether every character is ASCII.
bool isAscii(QStringView text);
// An ASCII letter in the other case; every other character as it is. On ASCII text, folding letter
// case is the same as lowering it.
constexpr char16_t asciiUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
}
constexpr char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// Reads the number that the text begins with (after leading blanks), as the framework's Val does:
// "12abc" is 12, "  -3.5e2x" is -350, "abc" and "" are 0. Hexadecimal "&h1F" is 31.
double val(const QString& text);
// The same, truncated toward zero into a 32-bit integer (saturated at its limits).
int valInt(const QString& text);

// The program's message texts break lines with a carriage return; Qt widgets want line feeds.
QString forDisplay(const QString& message);

// Line breaks of any kind ("\r\n", "\r", "\n") turned into the given one.
QString normalizeLineBreaks(const QString& text, const QString& lineBreak = QStringLiteral("\n"));

// Text read from and written to bytes without losing one. smb.conf holds bytes of whatever character
// set Samba is told ("unix charset"), not always UTF-8, and testparm prints them as they are. Valid
// UTF-8 reads as usual; each byte of what is not valid UTF-8 (a stray byte, a truncated or overlong
// sequence, an encoded surrogate) reads as the lone surrogate U+DC80..U+DCFF of its value, which no
// valid UTF-8 gives, and writing turns such a surrogate back into that very byte. Every other
// character is written in UTF-8, so fromBytes and toBytes give back every byte sequence unchanged.
QString fromBytes(QByteArrayView bytes);
// The bytes of text; nullopt when text holds a surrogate that is neither half of a pair nor a byte
// read (U+D800..U+DC7F alone): it has no bytes, and no replacement stands in for it.
std::optional<QByteArray> toBytes(QStringView text);
// The same, appended to out; false (out unchanged) where toBytes gives nullopt.
bool appendBytes(QByteArray& out, QStringView text);

// fromBytes for bytes that arrive in pieces (a program's output): a sequence split between two
// pieces reads whole with the later one; the last piece reads what is left.
class BytesDecoder {
public:
    QString decode(QByteArrayView piece, bool last);
    void reset() { m_held.clear(); }
    // Whether the start of a sequence waits for the next piece.
    bool holdsBytes() const { return !m_held.isEmpty(); }

private:
    QByteArray m_held; // the start of a sequence the next piece may complete
};

} // namespace platform::text

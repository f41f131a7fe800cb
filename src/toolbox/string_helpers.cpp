/*
 * Text helpers built on platform::text, whose positions count from 1 and whose find() gives 0 when
 * nothing is found. Matches() and Words() each walk their text once from left to right and yield
 * to other cooperative threads on the way, so a long text does not hold up the rest of the
 * program. Neither keeps state between calls.
 */
#include "toolbox/string_helpers.h"

#include "platform/cooperative_thread.h"
#include "platform/localized.h"
#include "platform/text.h"

namespace StringHelpers {

namespace text = platform::text;

bool Matches(const QString& text, const QString& pattern)
{
    const bool openStart = pattern.startsWith('*');
    const bool openEnd = pattern.endsWith('*');
    QStringList parts = pattern.split('*');
    // Going backwards keeps the remaining indexes valid while empty parts, left by leading,
    // trailing or doubled stars, are removed.
    for (qsizetype i = parts.size() - 1; i >= 0; --i)
        if (parts.at(i).isEmpty())
            parts.removeAt(i);

    int searchStart = 1;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        const int found = text::find(text, part, searchStart);
        platform::yieldToOthers();
        if (found == 0)
            return false;
        if (i == 0 && !openStart && found != 1)
            return false;
        // For "report.txt" and "*.txt" the part is found at 7, and 10 - 4 + 1 = 7, so it ends the
        // text.
        if (i == parts.size() - 1 && !openEnd && found != text.size() - part.size() + 1)
            return false;
        // Continuing behind the match keeps two parts from sharing characters.
        searchStart = found + int(part.size());
    }
    return true;
}

QString Str(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QStringList Words(const QString& text, const QString& quote)
{
    const bool quoted = !quote.isEmpty();
    const QChar opener = quoted ? quote.at(0) : QChar();
    QChar closer = opener;
    if (opener == '{')
        closer = '}';
    else if (opener == '(')
        closer = ')';
    else if (opener == '<')
        closer = '>';
    else if (opener == '[')
        closer = ']';
    const QString closerText(closer);
    const auto isSeparator = [](QChar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };

    QStringList words;
    bool inWord = false;
    int wordStart = 0;
    int wordLength = 0;
    const int n = int(text.size());
    for (int i = 1; i <= n; ++i) {
        const QChar c = text.at(i - 1);
        bool newFlag;
        if (quoted && text::equals(QString(c), QString(opener))) {
            // An opener also ends an unquoted word that runs straight into it.
            if (inWord && wordLength > 0)
                words.append(text::mid(text, wordStart, wordLength));
            // An opener on the last character has nothing to open and is dropped.
            if (i != n) {
                wordStart = i + 1;
                int closerAt = text::find(text, closerText, i + 1);
                // Without a closer, the position just past the end makes the word take the rest of
                // the text.
                if (closerAt == 0)
                    closerAt = n + 1;
                wordLength = closerAt - wordStart;
                if (wordLength > 0)
                    words.append(text::mid(text, wordStart, wordLength));
                // Resumes behind the closer. In 'a "b c" d' the opener is at 3 and the closer at
                // 7, so "b c" has length 3 and the loop goes on at 8.
                i = closerAt;
            }
            newFlag = false;
            wordLength = 0;
        } else {
            newFlag = !isSeparator(c);
            if (newFlag && !inWord) {
                wordStart = i;
                wordLength = 1;
            } else if (!newFlag && inWord) {
                if (wordLength > 0)
                    words.append(text::mid(text, wordStart, wordLength));
            } else if (newFlag && inWord) {
                ++wordLength;
            }
        }
        inWord = newFlag;
        platform::yieldToOthers();
    }
    // A word that reaches the end of the text has no separator behind it to append it.
    if (inWord && wordLength > 0)
        words.append(text::mid(text, wordStart, wordLength));
    return words;
}

QString MacPortsInstalledText(const QString& /*language: only the running language is installed*/)
{
    return platform::localizedText(
        QStringLiteral("StringHelpers.MacPortsInstalledText"),
        QStringLiteral("There seem to be some packages installed by MacPorts in your system. They have been "
                       "unselected by default. You should use MacPorts to uninstall them."));
}

} // namespace StringHelpers

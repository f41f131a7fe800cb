#include "service/command_line_splitter.h"

#include <QByteArray>
#include <QList>

namespace service {

namespace {

// An escaped blank is held as this byte while the line is split.
constexpr char kEscapedBlank = '\x01';

QList<QByteArray> splitAtEveryBlank(const QByteArray& text)
{
    QList<QByteArray> pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ') {
            pieces.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

bool isQuote(char c)
{
    return c == '"' || c == '\'';
}

// Joins every quoted group into one word, its words joined by single blanks.
QList<QByteArray> joinQuotedGroups(const QList<QByteArray>& words)
{
    QList<QByteArray> joined;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QByteArray& word = words[i];
        const bool opens = !word.isEmpty() && isQuote(word.front());
        const bool closesItself = word.size() >= 2 && word.back() == word.front();
        if (!opens || closesItself) {
            joined.append(word);
            continue;
        }
        const char quote = word.front();
        qsizetype end = i + 1;
        while (end < words.size() && !(!words[end].isEmpty() && words[end].back() == quote))
            ++end;
        if (end == words.size()) { // never closed: the words stay as they are
            joined.append(word);
            continue;
        }
        QByteArray group = word;
        for (qsizetype k = i + 1; k <= end; ++k)
            group += ' ' + words[k];
        joined.append(group);
        i = end;
    }
    return joined;
}

QString restoreBlanks(QByteArray text)
{
    text.replace(kEscapedBlank, ' ');
    return QString::fromUtf8(text);
}

} // namespace

SplitCommand splitCommandLine(const QString& commandLine)
{
    SplitCommand split;
    QByteArray line = commandLine.toUtf8();
    if (line.isEmpty())
        return split;
    // A byte 1 of the line itself ends as a blank, as an escaped blank does.
    line.replace("\\ ", QByteArray(1, kEscapedBlank));

    QByteArray path;
    QList<QByteArray> words;
    if (isQuote(line.front())) {
        const qsizetype close = line.indexOf(line.front(), 1);
        if (close < 0)
            return split; // a quoted path that never closes names no program
        path = line.mid(1, close - 1);
        // The byte after the closing quote separates the path from the arguments.
        if (close + 1 < line.size())
            words = splitAtEveryBlank(line.mid(close + 2));
    } else {
        words = splitAtEveryBlank(line);
        path = words.takeFirst();
    }

    split.program = restoreBlanks(path);
    for (QByteArray word : joinQuotedGroups(words)) {
        word.replace('"', QByteArray());
        word.replace('\'', QByteArray());
        split.arguments.append(restoreBlanks(word));
    }
    return split;
}

} // namespace service

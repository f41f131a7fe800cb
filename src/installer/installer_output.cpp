/*
 * Turns the collected output of the queue into what the sheet can show and decide on. Each
 * function takes the text gathered so far and scans it from the start, keeping no state between
 * calls, so it can be called again whenever more output arrives. Where a later line replaces an
 * earlier one, as with progress and step words, the last one wins.
 */
#include "installer/installer_output.h"

#include "toolbox/identity.h"

#include <QStringList>

#include <algorithm>

namespace installer {

namespace {

QStringList linesOf(const QString& output)
{
    QString text = output;
    // CR LF must be joined first; otherwise the next replacement would turn it into two line ends
    // and add an empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

bool same(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The number at the start of a text, fraction dropped; 0 when it begins with none.
int leadingNumber(QStringView text)
{
    qint64 number = 0;
    for (const QChar c : text.trimmed()) {
        if (!c.isDigit())
            break;
        // The cap keeps a long run of digits from overflowing. "37.5" goes 3, then 37, and stops
        // at the point.
        number = std::min<qint64>(number * 10 + c.digitValue(), 1000000);
    }
    return static_cast<int>(number);
}

} // namespace

InstallerProgress readInstallerProgress(const QString& output)
{
    InstallerProgress progress;
    for (const QString& line : linesOf(output)) {
        const QStringList fields = line.split(QLatin1Char(':'));
        // The step markers share this output; their first field is the application's name, so they
        // are skipped here.
        if (fields.size() < 2 || !same(fields[0], u"installer"))
            continue;
        const QString& kind = fields[1];
        if (same(kind, u"PHASE")) {
            const QString phase = fields.value(2);
            // A blank phase keeps the previous text.
            if (!phase.trimmed().isEmpty())
                progress.phase = phase;
        } else if (kind.startsWith(QLatin1Char('%'))) {
            QString percent = kind;
            percent.remove(QLatin1Char('%'));
            progress.percent = leadingNumber(percent);
        }
    }
    return progress;
}

bool installSucceeded(const QString& output)
{
    for (const QString& line : linesOf(output)) {
        // The whole trimmed line must match, so a longer message that merely contains the sentence
        // does not count as success.
        if (same(line.trimmed(), u"installer: The install was successful."))
            return true;
    }
    return false;
}

bool holdsEndMarker(const QString& output)
{
    // The search runs over the whole text, so a marker that arrived in two reads is found once
    // both are appended.
    return output.contains(QLatin1String("INSTALLED:---Ended---"), Qt::CaseInsensitive);
}

QString lastStepWord(const QString& output)
{
    QString word;
    for (const QString& line : linesOf(output)) {
        const QStringList fields = line.split(QLatin1Char(':'));
        // No break here: a later marker must replace the word found before it.
        if (fields.size() >= 2 && same(fields[0], identity::appName()))
            word = fields[1];
    }
    return word;
}

StepDisplay stepDisplayFor(const QString& stepWord)
{
    using enum StepRow;
    struct Entry {
        const char16_t* word;
        StepDisplay display;
    };
    // Each word marks the start of its step, so the rows before it are already ticked: GETPLISTS
    // ticks the first row and makes the second busy. Only STARTSAMBA sets finished.
    static const Entry table[] = {
        {u"DISABLE", {{Busy, Unchanged, Unchanged, Unchanged}, false}},
        {u"GETPLISTS", {{Ticked, Busy, Unchanged, Unchanged}, false}},
        {u"CONFIGPLISTS", {{Ticked, Ticked, Busy, Unchanged}, false}},
        {u"INSTALLDONE", {{TickedDimmed, TickedDimmed, TickedDimmed, Busy}, false}},
        {u"STARTSAMBA", {{TickedDimmed, TickedDimmed, TickedDimmed, TickedDimmed}, true}},
    };
    for (const Entry& entry : table) {
        if (same(stepWord, entry.word))
            return entry.display;
    }
    return {{Busy, Unchanged, Unchanged, Unchanged}, false};
}

} // namespace installer

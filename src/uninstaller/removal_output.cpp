/*
 * Turns output that arrives in pieces into running counters and a final verdict. add collects text
 * and passes whole lines to readLine, which sorts them by prefix into the members that label and
 * outcome read. Call finish after the last add and before outcome, or an unfinished last line goes
 * unjudged.
 */
#include "uninstaller/removal_output.h"

#include <QStringList>

namespace uninstaller {

namespace {

// The number at the start of the text after the first colon, up to a second colon; 0 when none.
int numberAfterColon(const QString& line)
{
    const QString field = line.section(u':', 1, 1).trimmed();
    qsizetype digits = 0;
    while (digits < field.size() && field.at(digits).isDigit())
        ++digits;
    // "LINES: 42 files" yields 42; with no digits, or a number too large for int, toInt returns 0.
    return field.left(digits).toInt();
}

} // namespace

void RemovalProgress::add(const QString& text)
{
    m_partial += text;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = m_partial.indexOf(u'\n', start);
        if (end < 0)
            break;
        QString line = m_partial.mid(start, end - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        readLine(line);
        start = end + 1;
    }
    // Only the consumed lines go: after "FILE:a\nDI" the "DI" stays and joins the next piece.
    m_partial.remove(0, start);
}

void RemovalProgress::finish()
{
    const QString rest = m_partial;
    m_partial.clear();
    // No line feed can be left after add, so only carriage returns are split off; the empty piece
    // after a trailing one is skipped by readLine.
    for (const QString& line : rest.split(u'\r'))
        readLine(line);
}

void RemovalProgress::readLine(const QString& line)
{
    if (line.trimmed().isEmpty())
        return;
    if (line.startsWith(QLatin1String("LINES:"))) {
        m_total = numberAfterColon(line);
        m_sawTotal = true;
    } else if (line.startsWith(QLatin1String("FILE:")) || line.startsWith(QLatin1String("DIR:"))) {
        ++m_counter;
    } else if (line.startsWith(QLatin1String("Forgot package "))) {
        m_forgot = true;
    } else if (line.startsWith(QLatin1String("No receipt for "))) {
        if (m_noReceipt.isEmpty())
            m_noReceipt = line;
    } else if (m_firstOther.isEmpty()) {
        m_firstOther = line;
    }
}

QString RemovalProgress::label() const
{
    return m_receipt.section(u'.', -1) + QStringLiteral(" - ") + QString::number(m_counter) + QStringLiteral("/~")
        + QString::number(m_total);
}

ReceiptOutcome RemovalProgress::outcome() const
{
    using Result = ReceiptOutcome::Result;
    // The order of these tests decides the verdict: an unknown line means failure even when the
    // receipt was forgotten.
    if (!m_firstOther.isEmpty())
        return {Result::Failed, m_firstOther};
    if (!m_sawTotal)
        return {Result::Failed, QStringLiteral("no report from the removal")};
    // A missing receipt counts as not installed only if no entry was announced or handled; with
    // "LINES:3" the same line falls through to the failure below.
    if (m_total == 0 && m_counter == 0 && !m_forgot && !m_noReceipt.isEmpty())
        return {Result::NotInstalled, {}};
    if (!m_noReceipt.isEmpty())
        return {Result::Failed, m_noReceipt};
    if (!m_forgot)
        return {Result::Failed, QStringLiteral("the receipt was not forgotten")};
    return {Result::Removed, {}};
}

} // namespace uninstaller

#pragma once
// What the tool's pkgDelete prints for one receipt, read as it arrives: the progress ("LINES:" gives
// the number of entries, each "FILE:" or "DIR:" line one entry handled) and, once the output has
// ended, whether the receipt was removed, was not installed, or failed.
//
//   removed        "LINES:N", entry lines and pkgutil's "Forgot package ..." line, no other line
//   not installed  "LINES:0" and pkgutil's "No receipt for ..." lines only
//   failed         anything else; the failure is the first line that is none of the above

#include <QString>

namespace uninstaller {

struct ReceiptOutcome {
    enum class Result { Removed, NotInstalled, Failed };
    Result result = Result::Failed;
    QString failure; // for Failed: the line that tells why
};

class RemovalProgress {
public:
    explicit RemovalProgress(QString receipt = {}) : m_receipt(std::move(receipt)) {}

    // Takes newly arrived output and reads the whole lines it completes; a line cut off at the end
    // waits for the rest.
    void add(const QString& text);
    // The output has ended: its unfinished last line is read too.
    void finish();

    int totalLines() const { return m_total; }
    int counter() const { return m_counter; }
    // "zlib - 2/~3": the receipt's last dotted field, the entries handled and the total.
    QString label() const;

    ReceiptOutcome outcome() const;

private:
    void readLine(const QString& line);

    QString m_receipt;
    QString m_partial;
    int m_total = 0;
    int m_counter = 0;
    bool m_sawTotal = false;
    bool m_forgot = false;
    QString m_noReceipt;  // the first "No receipt" line
    QString m_firstOther; // the first line of no known kind
};

} // namespace uninstaller

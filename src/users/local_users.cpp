/*
 * Collects the short names of local accounts from the system's user records. collect runs the
 * chain: readAccountRecords fetches the records, recordsToIniText rewrites them, a temporary file
 * carries them into the INI model, and namesWithUsersHome filters and sorts. A failed read gives a
 * null model, which collect turns into an empty list.
 */
#include "users/local_users.h"

#include "platform/cooperative_thread.h"
#include "platform/host_root.h"
#include "platform/shell.h"
#include "platform/special_folder.h"
#include "platform/system_log.h"
#include "platform/text.h"
#include "stores/section_key.h"
#include "stores/store_errors.h"
#include "toolbox/identity.h"

#include <QTemporaryFile>

#include <algorithm>

namespace localUsers {

// "name: ann" followed by "dir: /Users/ann" becomes "[ann]", "userid=ann" and "dir = /Users/ann".
// A blank line does not end a record; only the next name line starts a new section.
QString recordsToIniText(const QString& records)
{
    const QStringList lines = platform::text::normalizeLineBreaks(records).split(QLatin1Char('\n'));
    QStringList out;
    bool inRecord = false;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty()) {
            out << QString();
            continue;
        }
        // Only the first colon separates field and value, so "gecos: a:b" keeps "a:b" whole. Lines
        // without a colon are skipped.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString field = line.left(colon).trimmed();
        QString value = line.mid(colon + 1);
        // Just the one blank after the colon is dropped; further blanks belong to the value.
        if (value.startsWith(QLatin1Char(' ')))
            value.remove(0, 1);
        if (field == QLatin1String("name")) {
            out << QLatin1Char('[') + value + QLatin1Char(']') << QStringLiteral("userid=") + value;
            inRecord = true;
        } else if (inRecord) {
            out << field + QStringLiteral(" = ") + value;
        }
    }
    return out.join(QLatin1Char('\n'));
}

QStringList namesWithUsersHome(const stores::classINI_FILE& model)
{
    QStringList names;
    const platform::DictionaryRef data = model.INI_Data;
    // The test of data comes first in the condition, so a model without a dictionary gives an
    // empty list.
    for (int i = 0; data && i <= data->count() - 1; ++i) {
        const QString key = data->key(i);
        const QString value = data->valueAt(i).toString();
        const QString section = stores::sectionOfKey(key).toString();
        const QString field = stores::parameterOfKey(key).toString();
        if (platform::text::equals(field, QStringLiteral("dir")) && platform::text::contains(value, QStringLiteral("Users")))
            names << data->text(section + QStringLiteral("/userid"));
        platform::yieldToOthers();
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

std::unique_ptr<stores::classINI_FILE> readAccountRecords()
{
    const platform::ShellResult records =
        platform::runProgram(platform::hostPath(QStringLiteral("/usr/bin/dscacheutil")), {QStringLiteral("-q"), QStringLiteral("user")});
    if (records.exitCode != 0) {
        platform::systemLog(platform::kLogWarning, QStringLiteral("Velmo: cannot list the local users: ") + records.output);
        return nullptr;
    }
    // The records go through a temporary file of their own, readable by this user only, and are
    // removed as soon as the model has read them.
    QTemporaryFile file(platform::SpecialFolder::temporary().path() + QLatin1Char('/') +
                        identity::reverseDomainIdentifier() + QStringLiteral(".userlist.XXXXXX"));
    if (!file.open()) {
        platform::systemLog(platform::kLogWarning, QStringLiteral("Velmo: cannot make the user list's temporary file"));
        return nullptr;
    }
    file.write(recordsToIniText(records.output).toUtf8());
    // Closing flushes the text to disk before the model opens the file by name. It does not delete
    // the file: that is done by remove, or by the destructor when the model throws.
    file.close();
    try {
        auto model = std::make_unique<stores::classINI_FILE>(file.fileName(), false);
        file.remove();
        return model;
    } catch (const stores::StoreError& error) {
        platform::systemLog(platform::kLogWarning, QStringLiteral("Velmo: cannot read the user list: ") + error.message());
        return nullptr;
    }
}

QStringList collect()
{
    const std::unique_ptr<stores::classINI_FILE> model = readAccountRecords();
    return model ? namesWithUsersHome(*model) : QStringList();
}

} // namespace localUsers

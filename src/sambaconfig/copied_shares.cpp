#include "sambaconfig/copied_shares.h"

#include "platform/localized.h"
#include "platform/text.h"
#include "sambaconfig/include_lines.h"
#include "sambaconfig/share_dictionary.h"
#include "stores/section_key.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>

namespace sambaconfig {

namespace {

const QString kCopy = QStringLiteral("copy");

} // namespace

QString copySourceOf(const platform::Dictionary& share, const QString& section)
{
    const QString source = share.text(stores::sectionName(section) + u'/' + kCopy).trimmed();
    return source.isEmpty() ? QString() : stores::sectionName(source);
}

QString firstMissingCopySource(const QList<platform::DictionaryRef>& shares)
{
    QSet<QString> held; // made when a share copies one: most copy none
    for (const platform::DictionaryRef& share : shares) {
        if (!share || share->isEmpty())
            continue;
        const QString name = shareSection(*share);
        const QString source = copySourceOf(*share, name);
        if (source.isEmpty())
            continue;
        if (held.isEmpty()) {
            for (const platform::DictionaryRef& other : shares) {
                if (other && !other->isEmpty())
                    held.insert(stores::sectionName(shareSection(*other)));
            }
        }
        if (held.contains(source))
            continue;
        return platform::localizedText(QStringLiteral("sambaconfig.CopySourceMissing"),
                                       QStringLiteral("The share \u201c%1\u201d copies \u201c%2\u201d (its \u201ccopy\u201d "
                                                      "parameter), which the configuration no longer holds, so Samba "
                                                      "would not read it. Change or empty its \u201ccopy\u201d value; "
                                                      "smb.conf was left as it was."))
            .arg(name, share->text(stores::sectionName(name) + u'/' + kCopy).trimmed());
    }
    return {};
}

QString withCopiedValuesKept(const QString& normalForm, const QByteArray& modelText)
{
    if (!modelText.contains("\ncopy="))
        return normalForm;
    // The model's text is the INI model's own form ("[SECTION]", "name=value"): each copying section's
    // parameters with their values, empty ones too.
    QHash<QString, QList<std::pair<QString, QString>>> written;
    QSet<QString> copying;
    QString section;
    for (const QString& line : platform::text::fromBytes(modelText).split(u'\n')) {
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2);
        } else if (const qsizetype equals = line.indexOf(u'='); equals > 0 && !section.isEmpty()) {
            const QString name = line.left(equals);
            written[section].append({name, line.mid(equals + 1)});
            if (name == kCopy)
                copying.insert(section);
        }
    }
    // Each copying section's lines in the normal form, found by their header, and the values they
    // left out put after their last parameter line: before the blank line that ends the section.
    QStringList lines = normalForm.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& header = lines.at(i);
        if (!header.startsWith(u'[') || !header.endsWith(u']'))
            continue;
        const QString name = stores::sectionName(QStringView(header).mid(1, header.size() - 2));
        if (!copying.contains(name))
            continue;
        QSet<QString> printed;
        qsizetype end = i + 1;
        for (; end < lines.size() && !lines.at(end).isEmpty() && !lines.at(end).startsWith(u'['); ++end)
            printed.insert(parameterIdentity(QStringView(lines.at(end)).left(std::max<qsizetype>(lines.at(end).indexOf(u'='), 0))));
        QStringList lost;
        for (const auto& [parameter, value] : written.value(name)) {
            if (!printed.contains(parameterIdentity(parameter)))
                lost << u'\t' + stores::parameterName(parameter) + QStringLiteral(" = ") + value;
        }
        for (qsizetype l = 0; l < lost.size(); ++l)
            lines.insert(end + l, lost.at(l));
        i = end + lost.size() - 1;
    }
    return lines.join(u'\n');
}

} // namespace sambaconfig

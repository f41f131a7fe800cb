#include "sambaconfig/copied_shares.h"

#include "platform/localized.h"
#include "sambaconfig/share_dictionary.h"
#include "stores/section_key.h"

#include <QHash>
#include <QList>
#include <QSet>


namespace sambaconfig {

namespace {

const QString kCopy = QStringLiteral("copy");


// The share's "copy" value as written, without the blanks Samba trims.
QString copyValueOf(const platform::Dictionary& share, const QString& section)
{
    return stores::trimmedSambaBlanks(share.text(stores::sectionName(section) + u'/' + kCopy)).toString();
}

} // namespace

QString copySourceOf(const platform::Dictionary& share, const QString& section)
{
    const QString source = copyValueOf(share, section);
    return source.isEmpty() ? QString() : stores::sectionName(source);
}

QString firstMissingCopySource(const QList<platform::DictionaryRef>& shares)
{
    QSet<QString> held; // made when a share copies one: most copy none
    for (const platform::DictionaryRef& share : shares) {
        if (!share || share->isEmpty())
            continue;
        const QString name = shareSection(*share);
        const QString written = copyValueOf(*share, name);
        if (written.isEmpty())
            continue;
        const QString source = stores::sectionName(written);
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
            .arg(name, written);
    }
    return {};
}

platform::DictionaryRef copyingSectionsOf(const platform::Dictionary& model)
{
    QSet<QString> copying;
    for (const platform::Dictionary::Entry& entry : model.entries()) {
        if (stores::parameterOfKey(entry.key) == kCopy)
            copying.insert(stores::sectionOfKey(entry.key).toString());
    }
    if (copying.isEmpty())
        return nullptr; // nothing to put back: the normal form is taken as it is
    const platform::DictionaryRef values = platform::newDictionary(platform::KeyCase::AsciiOnly);
    for (const platform::Dictionary::Entry& entry : model.entries()) {
        if (copying.contains(stores::sectionOfKey(entry.key).toString()))
            values->setValue(entry.key, entry.value);
    }
    return values;
}

} // namespace sambaconfig

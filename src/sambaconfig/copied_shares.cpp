/*
 * Resolves the "copy" line of each share to the section it names and decides whether the shares
 * can be saved with those copies. shareCopiesOf makes one pass over the shares, building a map
 * from each copying section to its source, and hands that map to loopsOf to find the circles.
 * firstCopyNotKept turns the result into a refusal text, comparing looped shares with the loaded
 * configuration through copyAsLoaded. Nothing is kept between calls, so the result holds bare
 * pointers into the caller's shares and is usable only while those live.
 */
#include "sambaconfig/copied_shares.h"

#include "platform/localized.h"
#include "sambaconfig/share_dictionary.h"
#include "stores/copied_sections.h"
#include "stores/section_key.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <vector>

namespace sambaconfig {

namespace {

const QString kCopy = QStringLiteral("copy");

// The share's "copy" value as written, without the blanks Samba trims.
QString copyValueOf(const platform::Dictionary& share, const QString& section)
{
    return stores::trimmedSambaBlanks(share.text(stores::sectionName(section) + u'/' + kCopy)).toString();
}

// Both names go into one arg() call, so a share whose own name contains "%2" is not filled in a
// second time.
QString copyRefusal(const QString& key, const QString& text, const QString& share, const QString& source)
{
    return platform::localizedText(key, text).arg(share, source);
}

// The loops of copies (each section on one in the order it copies), given each copying section's
// source (section forms).
QList<QList<QString>> loopsOf(const QHash<QString, QString>& sourceOf)
{
    // Every section has at most one source, so following sources from a start gives a single path.
    // With a on b, b on c and c on b, the walk from a is a, b, c and comes back to b at index 1:
    // the loop is b, c, and a, which only leads into it, is left out.
    QList<QList<QString>> loops;
    QSet<QString> done;
    for (auto start = sourceOf.cbegin(); start != sourceOf.cend(); ++start) {
        QList<QString> walk;
        QString at = start.key();
        // A section done in an earlier walk ends this one and is not in it, so indexOf below gives
        // -1 and no loop is reported twice.
        while (!done.contains(at) && sourceOf.contains(at) && !walk.contains(at)) {
            walk.append(at);
            at = sourceOf.value(at);
        }
        for (const QString& section : walk)
            done.insert(section);
        if (const qsizetype loop = walk.indexOf(at); loop >= 0)
            loops.append(walk.mid(loop));
    }
    return loops;
}

} // namespace

bool copyAsLoaded(const platform::Dictionary& share, const QString& section, const platform::Dictionary* loaded)
{
    // The loaded value is looked up under the share's present section name, so a copying share
    // renamed to a name not loaded counts as changed. Letter case in the value counts too.
    const QString key = stores::sectionName(section) + u'/' + kCopy;
    const QString loadedCopy = loaded ? loaded->text(key) : QString();
    return stores::trimmedSambaBlanks(loadedCopy) == copyValueOf(share, section);
}

ShareCopies shareCopiesOf(const QList<platform::DictionaryRef>& shares)
{
    ShareCopies copies;
    for (const platform::DictionaryRef& share : shares) {
        if (!share || share->isEmpty())
            continue;
        const QString name = shareSection(*share);
        const QString value = copyValueOf(*share, name);
        if (value.isEmpty())
            continue;
        // All shares go in, also those further down the list, so a copy may name a share that
        // comes after it.
        if (copies.sections.isEmpty()) { // made when a share copies one: most copy none
            for (const platform::DictionaryRef& other : shares) {
                if (other && !other->isEmpty()) {
                    const QString form = stores::sectionName(shareSection(*other));
                    copies.sections.insert(stores::mergedName(form), form);
                }
            }
        }
        const QString form = stores::sectionName(name);
        const QString source = stores::copiedSection(value, copies.sections);
        // A copy of itself never enters sourceOf, so loops have at least two sections. Only the
        // first bad copy is kept, but the pass goes on to collect the others' sources.
        if (source.isEmpty() || source == form) {
            if (copies.notFound.isNull())
                copies.notFound = {share.get(), value, source.isEmpty()};
            continue;
        }
        copies.sourceOf.insert(form, source);
        copies.shareOf.insert(form, share.get());
    }
    for (const QList<QString>& loop : loopsOf(copies.sourceOf)) {
        for (const QString& section : loop)
            copies.onLoops.append(section);
    }
    return copies;
}

QString copySourceOf(const platform::Dictionary& share, const QString& section,
                     const QMultiHash<QString, QString>& sections)
{
    return stores::copiedSection(copyValueOf(share, section), sections);
}

QString firstCopyNotKept(const QList<platform::DictionaryRef>& shares, const platform::Dictionary* loadedEffective)
{
    const ShareCopies copies = shareCopiesOf(shares);
    // Checked before the loops and without regard to the loaded configuration: such a copy is
    // refused even when smb.conf already held it.
    if (const ShareCopies::NotFound& bad = copies.notFound; !bad.isNull()) {
        return bad.missing
            ? copyRefusal(QStringLiteral("sambaconfig.CopySourceMissing"),
                          QStringLiteral("The share \u201c%1\u201d copies \u201c%2\u201d (its \u201ccopy\u201d parameter), "
                                         "which the configuration no longer holds, so Samba would not read it. Change or "
                                         "empty its \u201ccopy\u201d value; smb.conf was left as it was."),
                          shareSection(*bad.share), bad.value)
            : copyRefusal(QStringLiteral("sambaconfig.CopyOfItself"),
                          QStringLiteral("The share \u201c%1\u201d copies \u201c%2\u201d (its \u201ccopy\u201d parameter), "
                                         "which is itself, so Samba would not read it. Change or empty its "
                                         "\u201ccopy\u201d value; smb.conf was left as it was."),
                          shareSection(*bad.share), bad.value);
    }
    // Samba reads a loop only through a section opened again, as smb.conf held it when loaded.
    for (const QString& section : copies.onLoops) {
        // Never null: loops are made of keys of sourceOf, and shareOf gets the same keys. The
        // source named in the message is on the loop as well.
        const platform::Dictionary& share = *copies.shareOf.value(section);
        if (!copyAsLoaded(share, section, loadedEffective))
            return copyRefusal(QStringLiteral("sambaconfig.CopyLoop"),
                               QStringLiteral("The share \u201c%1\u201d copies \u201c%2\u201d (its \u201ccopy\u201d "
                                              "parameter), whose copies lead back to \u201c%1\u201d, so Samba would not "
                                              "read it as the window shows it. Change or empty one of their "
                                              "\u201ccopy\u201d values; smb.conf was left as it was."),
                               shareSection(share), shareSection(*copies.shareOf.value(copies.sourceOf.value(section))));
    }
    return {};
}

bool hasCopies(const platform::Dictionary& model)
{
    for (const platform::Dictionary::Entry& entry : model.entries()) {
        if (stores::isCopyParameter(stores::parameterOfKey(entry.key)))
            return true;
    }
    return false;
}
} // namespace sambaconfig

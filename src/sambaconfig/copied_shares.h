#pragma once
// Shares that copy another ("copy = base"). Samba copies the source's values into the share where the
// line stands, but only those the share has not set before it, and only from a source read before:
// smb.conf must hold each source before its copies (stores/copied_sections.h, which also says which
// section a copy names), and a value a copy sets to Samba's default while its source sets another
// must be written, though testparm's normal form leaves such values out.

#include "platform/dictionary.h"

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QString>
#include <QStringView>

namespace sambaconfig {

// The shares' copies: which share copies which (copySourceOf), and those Samba would not read.
struct ShareCopies {
    QMultiHash<QString, QString> sections; // every share's section form by stores::mergedName; empty
                                           // when no share copies another
    QHash<QString, QString> sourceOf;      // each share's section form that copies another, to that one
    QHash<QString, const platform::Dictionary*> shareOf; // those shares, by section form
    // The sections on loops of copies, each loop in the order it copies. On a loop the values a share
    // takes from its source came from the share itself.
    QList<QString> onLoops;
    // The first share whose copy Samba does not find (missing), or that copies itself.
    struct NotFound {
        const platform::Dictionary* share = nullptr;
        QString value;
        bool missing = false;
        bool isNull() const { return !share; }
    } notFound;
};
ShareCopies shareCopiesOf(const QList<platform::DictionaryRef>& shares);

// The section of the shares (ShareCopies::sections) that a share's "copy" makes Samba copy; empty when
// the share copies none, or one Samba does not find.
QString copySourceOf(const platform::Dictionary& share, const QString& section,
                     const QMultiHash<QString, QString>& sections);

// Whether the share copies what it copied when loaded: its "copy" line as the loaded configuration
// held it (blanks at its ends not counted), or none then and now.
bool copyAsLoaded(const platform::Dictionary& share, const QString& section, const platform::Dictionary* loaded);

// Why the shares cannot be saved for a copy Samba would not read, naming both shares: a share copies
// one no longer among them (deleted or renamed since), itself, or is on a loop of copies made in the
// window. A loop that smb.conf held when loaded (every copy line in it as loaded) is kept: Samba read
// it through a section opened again, and the save writes it so. Empty when every copy can be kept.
QString firstCopyNotKept(const QList<platform::DictionaryRef>& shares, const platform::Dictionary* loadedEffective);

// Whether a section of the model copies another.
bool hasCopies(const platform::Dictionary& model);


} // namespace sambaconfig

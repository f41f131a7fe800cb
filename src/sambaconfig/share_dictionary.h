#pragma once
// Share dictionaries: one dictionary per share, its keys the share's section name, "/" and a parameter
// name (split at the last "/": stores/section_key.h), each holding the parameter's value as text, plus the pseudo-parameter "myRow" (the share's row,
// counted from 1), which is never saved.

#include "platform/dictionary.h"
#include "sambaconfig/parameter_rows.h"
#include "stores/section_key.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace sambaconfig {

inline const QString kMyRow = QStringLiteral("myRow");

// A share's entries of an effective configuration, in its order.
using ShareEntries = QList<platform::Dictionary::Entry>;

// The shares of an effective configuration, in the order their first key is enumerated, each with
// every parameter the configuration gives it (keys and values as the model holds them). The global
// section, in any letter case, is no share.
QList<platform::DictionaryRef> sharesOfConfiguration(const platform::Dictionary& effective);
// The same shares as the entries each holds, of the entries of a dictionary in their order: the
// keys are those of one dictionary, so no key comes twice.
QList<ShareEntries> shareEntriesOf(const QList<platform::Dictionary::Entry>& entries);
// Of the entries, those sharesOfConfiguration makes shares of, in their order.
QList<platform::Dictionary::Entry> entriesOfShares(const QList<platform::Dictionary::Entry>& entries);
// Whether sharesOfConfiguration makes a share of the section: one that has a name and is not global.
bool isShareSection(QStringView section);

// The six parameters of a share made from a folder, under name + "/".
platform::DictionaryRef shareFromFolder(const QString& name, const QString& folderName, const QString& posixPath,
                                        bool writable);

// The share's section name (the section of its keys); empty for a dictionary without keys.
QString shareSection(const platform::Dictionary& share);

// The same share under another name: every key's section part replaced, values unchanged.
platform::DictionaryRef renamedShare(const platform::Dictionary& share, const QString& newName);

// A share rebuilt from its parameter list under name: every row's value, then every parameter of the
// previous dictionary that the list does not offer (parametric options such as "fruit:metadata"), so
// that an update never drops what the list cannot show. "myRow" is not copied.
platform::DictionaryRef shareFromRows(const QString& name, const QList<ParameterRow>& rows,
                                      const platform::Dictionary* previous);

// A loaded share as the share list holds it under name: the same as
// shareFromRows(name, rowMaker.rows(section, loaded), &loaded), section being loaded's own, without
// making the rows.
platform::DictionaryRef loadedShare(const QString& name, const ShareRowMaker& rowMaker,
                                    const platform::Dictionary& loaded);
// The same of a share's entries (shareEntriesOf).
platform::DictionaryRef loadedShare(const QString& name, const ShareRowMaker& rowMaker, const ShareEntries& loaded);

// The share list's columns: the path, and "1" or "0" for "guest ok" and "read only" (a missing
// parameter shows "1").
QString sharePath(const platform::Dictionary& share);
QString guestColumn(const platform::Dictionary& share);
QString readOnlyColumn(const platform::Dictionary& share);

} // namespace sambaconfig

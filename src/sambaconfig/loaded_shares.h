#pragma once
// The share dictionaries of a loaded configuration as the share list holds them, made on several
// processor cores: a 1,000-share smb.conf gives 1,000 dictionaries of some 150 entries each, the
// largest part of the program's start.

#include "platform/dictionary.h"
#include "sambaconfig/share_dictionary.h"

#include <QList>
#include <QStringList>

namespace sambaconfig {

// loadedShare(names[i], rowMaker, *loaded[i]) for every i, in that order. The calling code passes
// yield points (stores::yieldPoint) between the shares it makes itself; the other threads make
// theirs meanwhile and touch nothing but the inputs, which nobody may change until this returns.
QList<platform::DictionaryRef> loadedShares(const QStringList& names, const QList<ShareEntries>& loaded,
                                            const ShareRowMaker& rowMaker);

// What the share list of a loaded configuration is made of. Held by value: a copy shares its data
// with the model it was taken from until either of them changes.
struct ShareListSource {
    QList<platform::Dictionary::Entry> effective; // the effective configuration's entries, in order
    platform::Dictionary catalogue;
    platform::Dictionary fullConf;
    QStringList localUsers;
};

// The share list's content: each share's name on the list and its dictionary, in list order.
struct ShareListContent {
    QStringList names;
    QList<platform::DictionaryRef> shares;
};

// The shares of the effective configuration (sharesOfConfiguration), each under its name made safe
// and unique among those before it (a share whose name is nothing but unsafe characters is left
// out), with the dictionary loadedShare makes of it.
ShareListContent shareListOf(const ShareListSource& source);

} // namespace sambaconfig

#pragma once
// The share dictionaries of a loaded configuration as the share list holds them, made on several
// processor cores: a 1,000-share smb.conf gives 1,000 dictionaries of some 150 entries each, the
// largest part of the program's start.

#include "platform/dictionary.h"

#include <QList>
#include <QStringList>

namespace sambaconfig {

class ShareRowMaker;

// loadedShare(names[i], rowMaker, *loaded[i]) for every i, in that order. The calling code passes
// yield points (stores::yieldPoint) between the shares it makes itself; the other threads make
// theirs meanwhile and touch nothing but the inputs, which nobody may change until this returns.
QList<platform::DictionaryRef> loadedShares(const QStringList& names, const QList<platform::DictionaryRef>& loaded,
                                            const ShareRowMaker& rowMaker);

} // namespace sambaconfig

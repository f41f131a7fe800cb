#include "sambaconfig/loaded_shares.h"

#include "sambaconfig/parameter_rows.h"
#include "sambaconfig/share_dictionary.h"
#include "sambaconfig/share_helpers.h"
#include "sambaconfig/share_names.h"
#include "stores/section_key.h"
#include "stores/yield_point.h"

#include <QSet>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace sambaconfig {

namespace {

// From this many entries of a configuration on, its share list's row maker is made on a thread of its own.
constexpr qsizetype kEntriesForOwnThread = 1024;

} // namespace

QList<platform::DictionaryRef> loadedShares(const QStringList& names, const QList<ShareEntries>& loaded,
                                            const ShareRowMaker& rowMaker)
{
    const qsizetype count = std::min(names.size(), loaded.size());
    // Each slot is written by the one thread that took its index.
    std::vector<platform::DictionaryRef> made(static_cast<std::size_t>(count));
    std::atomic<qsizetype> next {0};
    const auto makeNext = [&] {
        const qsizetype i = next.fetch_add(1, std::memory_order_relaxed);
        if (i >= count)
            return false;
        made[static_cast<std::size_t>(i)] = loadedShare(names.at(i), rowMaker, loaded.at(i));
        return true;
    };

    std::vector<std::thread> helpers;
    for (int h = shareHelperCount(count); h > 0; --h)
        helpers.emplace_back([&] {
            while (makeNext()) {
            }
        });
    while (makeNext())
        stores::yieldPoint();
    for (std::thread& helper : helpers)
        helper.join();
    return QList<platform::DictionaryRef>(made.begin(), made.end());
}

ShareListContent shareListOf(const ShareListSource& source)
{
    // A large configuration's row maker is made meanwhile on a thread of its own.
    const auto policy = source.effective.size() >= kEntriesForOwnThread ? std::launch::async : std::launch::deferred;
    std::future<ShareRowMaker> rowMaker = std::async(policy, [&source] {
        return ShareRowMaker(source.catalogue, source.fullConf, source.localUsers);
    });

    QSet<QString> taken; // as stores::sectionName gives them: told apart as Samba tells them
    ShareListContent content;
    QList<ShareEntries> loaded;
    for (ShareEntries& share : shareEntriesOf(source.effective)) {
        // A loaded name stays as Samba read it ("a/b", " music"): only names typed in the window or
        // made from folders are made safe.
        QString name = stores::sectionOfKey(share.first().key).toString();
        if (name.isEmpty())
            continue;
        name = freeShareName(name, [&](const QString& n) { return taken.contains(stores::sectionName(n)); });
        taken.insert(stores::sectionName(name));
        content.names << name;
        loaded << std::move(share);
    }
    content.shares = loadedShares(content.names, loaded, rowMaker.get());
    return content;
}

} // namespace sambaconfig

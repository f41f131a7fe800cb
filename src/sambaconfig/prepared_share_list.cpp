#include "sambaconfig/prepared_share_list.h"

#include "platform/cooperative_thread.h"
#include "sambaconfig/share_dictionary.h"

#include <chrono>
#include <future>
#include <utility>

namespace sambaconfig {

namespace {

using Entries = QList<platform::Dictionary::Entry>;

bool sameEntry(const platform::Dictionary::Entry& a, const platform::Dictionary::Entry& b)
{
    return a.key == b.key && a.value.typeId() == b.value.typeId() && a.value == b.value;
}

// The same entries in the same order, spelt alike, leaving out those for which skip answers true.
// Lists that still share their data are equal without a look at them.
template <typename Skip>
bool sameEntries(const Entries& a, const Entries& b, Skip skip)
{
    if (a.isSharedWith(b))
        return true;
    qsizetype i = 0;
    qsizetype j = 0;
    for (;;) {
        while (i < a.size() && skip(a.at(i)))
            ++i;
        while (j < b.size() && skip(b.at(j)))
            ++j;
        if (i == a.size() || j == b.size())
            return i == a.size() && j == b.size();
        if (!sameEntry(a.at(i), b.at(j)))
            return false;
        ++i;
        ++j;
    }
}

bool sameEntries(const platform::Dictionary& a, const platform::Dictionary& b)
{
    return sameEntries(a.entries(), b.entries(), [](const platform::Dictionary::Entry&) { return false; });
}

bool sameShareEntries(const Entries& a, const Entries& b)
{
    return sameEntries(a, b, [](const platform::Dictionary::Entry& entry) {
        return !isShareSection(stores::sectionOfKey(entry.key));
    });
}

struct Made {
    Entries shareEntries; // what the list was made of
    ShareListContent content;
};

Made make(ShareListSource source)
{
    // Only the entries of shares are kept: the window may meanwhile change [global] in the model
    // the source shares its entries with, which would then copy them all to keep this one as it is.
    Made made;
    made.shareEntries = entriesOfShares(source.effective);
    source.effective = made.shareEntries;
    made.content = shareListOf(source);
    return made;
}

} // namespace

struct PreparedShareList::Preparation {
    ShareListSource source; // without the effective configuration's entries
    std::future<Made> made;
};

PreparedShareList::PreparedShareList() = default;

PreparedShareList::~PreparedShareList()
{
    if (m_preparation)
        m_preparation->made.wait();
}

void PreparedShareList::prepare(ShareListSource source)
{
    if (m_preparation)
        m_preparation->made.wait();
    auto preparation = std::make_unique<Preparation>();
    preparation->source = source;
    // Assigned empty: clearing a list shared with the model would allocate a list of its room.
    preparation->source.effective = {};
    preparation->made = std::async(std::launch::async, make, std::move(source));
    m_preparation = std::move(preparation);
}

std::optional<ShareListContent> PreparedShareList::take(const ShareListSource& current)
{
    const std::unique_ptr<Preparation> preparation = std::move(m_preparation);
    if (!preparation)
        return std::nullopt;
    while (preparation->made.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        platform::sleepCurrentThread(1);
    Made made = preparation->made.get();
    const ShareListSource& source = preparation->source;
    if (source.localUsers != current.localUsers || !sameEntries(source.catalogue, current.catalogue)
        || !sameEntries(source.fullConf, current.fullConf) || !sameShareEntries(made.shareEntries, current.effective))
        return std::nullopt;
    return std::move(made.content);
}

} // namespace sambaconfig

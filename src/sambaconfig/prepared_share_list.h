#pragma once
// The share list of a configuration just read, made on other threads while the start-up goes on
// with its probes: for a large smb.conf it is the longest step after testparm's runs. It is handed
// over only while it was made of what the window holds at the time; otherwise the window makes the
// list anew.

#include "sambaconfig/loaded_shares.h"

#include <memory>
#include <optional>

namespace sambaconfig {

class PreparedShareList {
public:
    PreparedShareList();
    // Waits for a preparation still running.
    ~PreparedShareList();
    PreparedShareList(const PreparedShareList&) = delete;
    PreparedShareList& operator=(const PreparedShareList&) = delete;

    // Starts making shareListOf(source) on another thread, dropping an earlier preparation.
    void prepare(ShareListSource source);

    // The prepared list when it was made of what current holds: the same catalogue, full
    // configuration and local users, and the same entries of shares in the effective configuration
    // (its [global] may have changed since). Waits for it, letting the cooperative threads run
    // meanwhile. A preparation is handed out once: after a call there is none.
    std::optional<ShareListContent> take(const ShareListSource& current);

private:
    struct Preparation;
    std::unique_ptr<Preparation> m_preparation;
};

} // namespace sambaconfig

#pragma once
// The single parking place of a deep link that cannot run yet (no profile is active). Parking another replaces
// it; performing schedules the parked block on the main queue and empties the slot once it has run. Nothing is
// stored: a parked link is lost when the process ends. Main thread.
#include <functional>
#include <memory>

namespace orvio {

class JEXDeferredDeepLinkManager : public std::enable_shared_from_this<JEXDeferredDeepLinkManager> {
public:
    using Block = std::function<void()>;

    static std::shared_ptr<JEXDeferredDeepLinkManager> shared();
    static std::shared_ptr<JEXDeferredDeepLinkManager> make() { return std::make_shared<JEXDeferredDeepLinkManager>(); }

    /// Parks `block`, replacing (and releasing) any block parked before; an empty block empties the slot.
    void setDeepLink(Block block);
    /// False, doing nothing, when nothing is parked. Otherwise schedules the parked block on the main queue and
    /// answers true at once; the task runs the block, then empties the slot.
    bool performDeepLink();
    void clear();
    bool hasDeepLink() const { return static_cast<bool>(block_); }

private:
    Block block_;
};

}  // namespace orvio

#pragma once
// Fault rules make any endpoint fail on purpose: another status and body, an empty or half body, a delay, a held
// request released by the test, or a dropped connection. The first matching rule wins; a rule with `times`
// removes itself after that many matches.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/Exchange.h"

namespace orvio::services {

enum class PathMatch { exact, prefix, glob };

struct FaultRule {
    std::string id;  // given by FaultRules::add ("f1", "f2", …)
    std::string method = "*";
    std::string path;
    PathMatch match = PathMatch::exact;
    std::vector<std::pair<std::string, std::string>> query;  // items that must be present with these values
    std::optional<int> status;
    std::optional<std::string> body;
    std::optional<std::string> contentType;
    bool empty = false;
    bool malformed = false;
    int delayMs = 0;
    bool hold = false;
    bool dropConnection = false;
    std::optional<int> times;
    std::uint64_t hits = 0;  // matches so far
    int held = 0;            // requests parked by it now
};

/// Whether `path` (collapsed) matches `pattern`: "exact"; "prefix" (text prefix); "glob" ("*" within a segment,
/// "**" across segments).
bool pathMatches(PathMatch match, const std::string& pattern, const std::string& path);

class FaultRules {
public:
    enum class Wake { released, stopping };

    std::string add(FaultRule rule);
    std::vector<FaultRule> list() const;
    /// Removes the rule and lets every request it holds go on, as well as one that matched it just before and has
    /// yet to park: nothing stays held by a rule that is gone.
    bool remove(const std::string& id);
    /// Removes every rule and releases every held request, as remove() does for each.
    void clear();

    /// The first rule matching the request, counted as a hit (and used up when its `times` run out).
    std::optional<FaultRule> match(const Request& request);

    /// Parks the calling thread for rule `id` until it is released, the rules are cleared or shutdown() is called.
    Wake hold(const std::string& id);
    /// Lets every request held by rule `id` go on; false when the rule is unknown and holds nothing.
    bool release(const std::string& id);
    /// Waits (real time, bounded) until `count` requests are held by rule `id`; for tests that must know a request
    /// has arrived before they act.
    bool waitUntilHeld(const std::string& id, int count, double timeoutSeconds = 10) const;
    /// Sleeps up to `ms` milliseconds; returns early with `stopping` once shutdown() is called.
    Wake delay(int ms);
    /// Wakes every held or delayed request for good.
    void shutdown();

private:
    struct HoldState {
        /// Requests parked and not yet released: a release empties it at once, not as its requests wake.
        int parked = 0;
        std::uint64_t generation = 0;
        /// The rule was removed: a request that matched it before it went is not parked any more.
        bool removed = false;
    };
    /// Releases the rule's requests for good (its rule is gone); with the lock held.
    void letGo(HoldState& state);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<FaultRule> rules_;
    std::map<std::string, HoldState> holds_;
    std::uint64_t nextId_ = 1;
    bool stopping_ = false;
};

}  // namespace orvio::services

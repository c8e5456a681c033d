/*
 * Picks the fault rule for a request and parks, delays and wakes the requests such rules hold
 * back. match returns a copy of the first fitting rule, and hold is then entered with that copy's
 * id. Hold states live in a map apart from the rules, so a request can still park and be released
 * after its rule has left the list. One mutex guards all of it, and one condition variable serves
 * both the parked requests and those waiting for them to park.
 */
#include "services/FaultRules.h"

#include <algorithm>
#include <chrono>
#include <string_view>

namespace orvio::services {

namespace {

// Empty pieces are dropped, so "/" gives no segments and a leading slash adds none.
std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

/// "*" matches any run of characters within one segment; everything else matches itself. Greedy with one
/// backtracking point, so O(pattern × text) at worst.
bool segmentMatches(std::string_view pattern, std::string_view text) {
    std::size_t p = 0, t = 0;
    // star is the last "*" seen and resume the place in the text where its run currently ends.
    std::size_t star = std::string_view::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            // On a mismatch the last star takes one more character and matching restarts behind
            // it. For "a*b" on "aXbYb" the star first takes "X", then grows to "XbY", and the
            // final "b" fits.
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

/// Segment-wise glob with "**" spanning any number of segments, by dynamic programming over (pattern, path)
/// positions: no exponential backtracking, whatever the pattern.
bool globSegments(const std::vector<std::string>& pattern, const std::vector<std::string>& path) {
    const std::size_t P = pattern.size(), S = path.size();
    // matches[p][s] says whether the pattern from segment p on matches the path from segment s on.
    // Only the corner where both are used up starts as true.
    std::vector<std::vector<char>> matches(P + 1, std::vector<char>(S + 1, 0));
    matches[P][S] = 1;
    // Runs backwards because a cell reads its neighbours at p + 1 and s + 1. Starting s at S lets
    // a closing "**" match nothing.
    for (std::size_t p = P; p-- > 0;) {
        for (std::size_t s = S + 1; s-- > 0;) {
            if (pattern[p] == "**") {
                // "**" either ends here or takes one more segment and stays in force.
                matches[p][s] = matches[p + 1][s] || (s < S && matches[p][s + 1]);
            } else {
                matches[p][s] = s < S && matches[p + 1][s + 1] && segmentMatches(pattern[p], path[s]);
            }
        }
    }
    return matches[0][0] != 0;
}

}  // namespace

// Only the pattern is collapsed here; the path is compared as given.
bool pathMatches(PathMatch match, const std::string& pattern, const std::string& path) {
    std::string wanted = collapseSlashes(pattern);
    switch (match) {
        case PathMatch::exact:
            return wanted == path;
        case PathMatch::prefix:
            return path.compare(0, wanted.size(), wanted) == 0;
        case PathMatch::glob: {
            return globSegments(split(wanted), split(path));
        }
    }
    return false;
}

std::string FaultRules::add(FaultRule rule) {
    std::lock_guard lock(mutex_);
    // The id and counters are set here whatever the caller put in them.
    rule.id = "f" + std::to_string(nextId_++);
    rule.hits = 0;
    rule.held = 0;
    if (rule.method.empty()) rule.method = "*";
    rules_.push_back(rule);
    return rule.id;
}

std::vector<FaultRule> FaultRules::list() const {
    std::lock_guard lock(mutex_);
    std::vector<FaultRule> out = rules_;
    for (auto& rule : out) {
        auto it = holds_.find(rule.id);
        // The live count is kept in the hold state, so it is filled into the copy.
        rule.held = it == holds_.end() ? 0 : it->second.parked;
    }
    return out;
}

bool FaultRules::remove(const std::string& id) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(rules_.begin(), rules_.end(), [&](const FaultRule& r) { return r.id == id; });
    if (it == rules_.end()) return false;
    // Read before the erase, which invalidates the iterator.
    const bool holds = it->hold;
    rules_.erase(it);
    // The index creates the state if no request has parked yet, so one that arrives late finds the
    // rule marked as removed instead of waiting for good.
    if (holds) letGo(holds_[id]);
    return true;
}

void FaultRules::clear() {
    std::lock_guard lock(mutex_);
    // Gives each hold rule a state before the list is emptied, for the same late arrivals as in
    // remove. The loop below also frees requests whose rule was used up earlier.
    for (const auto& rule : rules_) {
        if (rule.hold) holds_.try_emplace(rule.id);
    }
    rules_.clear();
    for (auto& [id, state] : holds_) letGo(state);
}

std::optional<FaultRule> FaultRules::match(const Request& request) {
    std::string decoded = request.decodedPath();
    std::lock_guard lock(mutex_);
    for (auto it = rules_.begin(); it != rules_.end(); ++it) {
        FaultRule& rule = *it;
        if (rule.method != "*" && rule.method != request.method) continue;
        // A rule may be written with escapes or without: both the raw and the decoded path are
        // tried.
        if (!pathMatches(rule.match, rule.path, request.path) && !pathMatches(rule.match, rule.path, decoded)) continue;
        // Each item of the rule must occur in the request; further request items don't matter, and
        // a rule without items fits any query.
        bool queryOk = std::all_of(rule.query.begin(), rule.query.end(), [&](const auto& item) {
            return std::any_of(request.query.begin(), request.query.end(), [&](const QueryItem& q) {
                return q.name == item.first && q.value.value_or("") == item.second;
            });
        });
        if (!queryOk) continue;
        ++rule.hits;
        // Copied before the erase, which would leave the reference dangling. With times at 2 the
        // first match leaves 1 and the second removes the rule.
        FaultRule copy = rule;
        if (rule.times && --*rule.times <= 0) rules_.erase(it);
        return copy;
    }
    return std::nullopt;
}

FaultRules::Wake FaultRules::hold(const std::string& id) {
    std::unique_lock lock(mutex_);
    if (stopping_) return Wake::stopping;
    HoldState& state = holds_[id];
    if (state.removed) return Wake::released;
    // Remembers the release count on entry, so only a release after this point wakes the request,
    // and later requests park anew.
    std::uint64_t generation = state.generation;
    ++state.parked;
    // Tells waitUntilHeld that the count has gone up.
    changed_.notify_all();
    changed_.wait(lock, [&] { return stopping_ || holds_[id].generation != generation; });
    // A release has already counted this request out (a waiter that looks now must not see it as still held).
    if (holds_[id].generation == generation) --holds_[id].parked;
    changed_.notify_all();
    return stopping_ ? Wake::stopping : Wake::released;
}

bool FaultRules::release(const std::string& id) {
    std::lock_guard lock(mutex_);
    bool known = std::any_of(rules_.begin(), rules_.end(), [&](const FaultRule& r) { return r.id == id; });
    auto it = holds_.find(id);
    // Nothing has parked under this id, so there is nothing to wake. The release isn't remembered,
    // and the next request will park.
    if (it == holds_.end()) return known;
    ++it->second.generation;
    it->second.parked = 0;
    changed_.notify_all();
    return true;
}

// The caller must hold mutex_. The mark stays set, which makes later calls to hold return at once.
void FaultRules::letGo(HoldState& state) {
    state.removed = true;
    ++state.generation;
    state.parked = 0;
    changed_.notify_all();
}

bool FaultRules::waitUntilHeld(const std::string& id, int count, double timeoutSeconds) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] {
        auto it = holds_.find(id);
        return it != holds_.end() && it->second.parked >= count;
    });
}

FaultRules::Wake FaultRules::delay(int ms) {
    std::unique_lock lock(mutex_);
    // Wake-ups meant for holds don't shorten the delay, as the condition looks at stopping_ alone.
    // A negative time counts as 0.
    changed_.wait_for(lock, std::chrono::milliseconds(std::max(ms, 0)), [&] { return stopping_; });
    return stopping_ ? Wake::stopping : Wake::released;
}

void FaultRules::shutdown() {
    std::lock_guard lock(mutex_);
    // Set under the lock, so a waiter can't miss it between its check and its sleep. It stays set,
    // and later holds and delays return stopping at once.
    stopping_ = true;
    changed_.notify_all();
}

}  // namespace orvio::services

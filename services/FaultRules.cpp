#include "services/FaultRules.h"

#include <fnmatch.h>

#include <algorithm>
#include <chrono>
#include <string_view>

namespace orvio::services {

namespace {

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

bool globSegments(const std::vector<std::string>& pattern, std::size_t p, const std::vector<std::string>& path,
                  std::size_t s) {
    if (p == pattern.size()) return s == path.size();
    if (pattern[p] == "**") {
        for (std::size_t next = s; next <= path.size(); ++next) {
            if (globSegments(pattern, p + 1, path, next)) return true;
        }
        return false;
    }
    if (s == path.size()) return false;
    if (::fnmatch(pattern[p].c_str(), path[s].c_str(), 0) != 0) return false;
    return globSegments(pattern, p + 1, path, s + 1);
}

}  // namespace

bool pathMatches(PathMatch match, const std::string& pattern, const std::string& path) {
    std::string wanted = collapseSlashes(pattern);
    switch (match) {
        case PathMatch::exact:
            return wanted == path;
        case PathMatch::prefix:
            return path.compare(0, wanted.size(), wanted) == 0;
        case PathMatch::glob: {
            auto patternParts = split(wanted);
            if (std::count(patternParts.begin(), patternParts.end(), "**") > 8) return false;  // bounded backtracking
            return globSegments(patternParts, 0, split(path), 0);
        }
    }
    return false;
}

std::string FaultRules::add(FaultRule rule) {
    std::lock_guard lock(mutex_);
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
        rule.held = it == holds_.end() ? 0 : it->second.parked;
    }
    return out;
}

bool FaultRules::remove(const std::string& id) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(rules_.begin(), rules_.end(), [&](const FaultRule& r) { return r.id == id; });
    if (it == rules_.end()) return false;
    rules_.erase(it);
    return true;
}

void FaultRules::clear() {
    std::lock_guard lock(mutex_);
    rules_.clear();
    for (auto& [id, state] : holds_) ++state.generation;
    changed_.notify_all();
}

std::optional<FaultRule> FaultRules::match(const Request& request) {
    std::string decoded = request.decodedPath();
    std::lock_guard lock(mutex_);
    for (auto it = rules_.begin(); it != rules_.end(); ++it) {
        FaultRule& rule = *it;
        if (rule.method != "*" && rule.method != request.method) continue;
        if (!pathMatches(rule.match, rule.path, request.path) && !pathMatches(rule.match, rule.path, decoded)) continue;
        bool queryOk = std::all_of(rule.query.begin(), rule.query.end(), [&](const auto& item) {
            return std::any_of(request.query.begin(), request.query.end(), [&](const QueryItem& q) {
                return q.name == item.first && q.value.value_or("") == item.second;
            });
        });
        if (!queryOk) continue;
        ++rule.hits;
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
    std::uint64_t generation = state.generation;
    ++state.parked;
    changed_.notify_all();
    changed_.wait(lock, [&] { return stopping_ || holds_[id].generation != generation; });
    --holds_[id].parked;
    changed_.notify_all();
    return stopping_ ? Wake::stopping : Wake::released;
}

bool FaultRules::release(const std::string& id) {
    std::lock_guard lock(mutex_);
    bool known = std::any_of(rules_.begin(), rules_.end(), [&](const FaultRule& r) { return r.id == id; });
    auto it = holds_.find(id);
    if (it == holds_.end()) return known;
    ++it->second.generation;
    changed_.notify_all();
    return true;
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
    changed_.wait_for(lock, std::chrono::milliseconds(std::max(ms, 0)), [&] { return stopping_; });
    return stopping_ ? Wake::stopping : Wake::released;
}

void FaultRules::shutdown() {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
}

}  // namespace orvio::services

#include "net/detail/HostQueue.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <limits>
#include <utility>

#include "foundation/URL.h"

namespace net::detail {

namespace {

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

HostKey HostKey::of(std::uint64_t pool, const foundation::URL& url) {
    HostKey key;
    key.pool = pool;
    key.scheme = lowered(url.scheme().value_or(""));
    key.host = lowered(url.host().value_or(""));
    key.port = url.port().value_or(key.scheme == "https" ? 443 : 80);
    return key;
}

std::size_t HostKeyHash::operator()(const HostKey& key) const noexcept {
    std::size_t hash = std::hash<std::uint64_t>{}(key.pool);
    const auto mix = [&hash](std::size_t part) { hash ^= part + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2); };
    mix(std::hash<std::string>{}(key.scheme));
    mix(std::hash<std::string>{}(key.host));
    mix(std::hash<int>{}(key.port));
    return hash;
}

bool HostQueue::enter(Id id, const HostKey& key, int places, std::int64_t deadline) {
    auto& host = hosts_[key];
    const bool free = host.underWay < std::max(1, places) && host.waiting.empty();
    members_.insert_or_assign(id, Member{key, !free});
    if (free) {
        ++host.underWay;
    } else {
        host.waiting.push_back(Waiting{id, std::max(1, places), deadline});
    }
    return free;
}

void HostQueue::leave(Id id) {
    const auto member = members_.find(id);
    if (member == members_.end()) return;
    const HostKey key = std::move(member->second.key);
    const bool waiting = member->second.waiting;
    members_.erase(member);
    const auto host = hosts_.find(key);
    if (host == hosts_.end()) return;
    if (waiting) {
        std::erase_if(host->second.waiting, [id](const Waiting& entry) { return entry.id == id; });
    } else {
        --host->second.underWay;
    }
    forgetIfIdle(key);
}

std::vector<HostQueue::Id> HostQueue::admit() {
    std::vector<Id> admitted;
    for (auto& [key, host] : hosts_) {
        while (!host.waiting.empty() && host.underWay < host.waiting.front().places) {
            const Id id = host.waiting.front().id;
            host.waiting.pop_front();
            ++host.underWay;
            members_.at(id).waiting = false;
            admitted.push_back(id);
        }
    }
    return admitted;
}

std::vector<HostQueue::Id> HostQueue::expire(std::int64_t now) {
    std::vector<Id> expired;
    for (auto it = hosts_.begin(); it != hosts_.end();) {
        std::erase_if(it->second.waiting, [&](const Waiting& entry) {
            if (entry.deadline > now) return false;
            expired.push_back(entry.id);
            members_.erase(entry.id);
            return true;
        });
        it = it->second.underWay == 0 && it->second.waiting.empty() ? hosts_.erase(it) : std::next(it);
    }
    return expired;
}

std::int64_t HostQueue::nearestDeadline() const {
    std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
    for (const auto& [key, host] : hosts_) {
        for (const auto& entry : host.waiting) nearest = std::min(nearest, entry.deadline);
    }
    return nearest;
}

void HostQueue::forgetIfIdle(const HostKey& key) {
    const auto host = hosts_.find(key);
    if (host != hosts_.end() && host->second.underWay == 0 && host->second.waiting.empty()) hosts_.erase(host);
}

}  // namespace net::detail

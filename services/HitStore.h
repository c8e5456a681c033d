#pragma once
// What the collectors (event tracker, Tealium, GA, SDK recordings, click insights) received: the newest 5,000
// across collectors, kept until cleared and numbered from 1 (a dropped or cleared hit's number is not given again).
// Collector modules record here; /_control/hits reads it.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/Exchange.h"

namespace orvio::services {

struct Hit {
    std::uint64_t seq = 0;
    std::string collector;  // "tracker", "tealium", "ga", "firebase-analytics", …
    double receivedAt = 0;
    std::string method;
    std::string path;
    std::vector<QueryItem> query;
    HeaderList headers;
    std::string body;
    bool accepted = true;
    std::vector<std::string> problems;
};

class HitStore {
public:
    static constexpr std::size_t defaultCapacity = 5000;
    explicit HitStore(std::size_t capacity = defaultCapacity);

    /// Stores the hit and returns its sequence number; past the capacity, the oldest hit goes.
    std::uint64_t record(Hit hit);
    /// Hits of one collector (or all) with seq above `since`, oldest first.
    std::vector<Hit> hits(const std::optional<std::string>& collector = std::nullopt, std::uint64_t since = 0) const;
    /// Drops the hits of one collector, or all of them.
    void clear(const std::optional<std::string>& collector = std::nullopt);

private:
    std::size_t capacity_;
    mutable std::mutex mutex_;
    std::deque<Hit> hits_;
    std::uint64_t nextSeq_ = 1;
};

}  // namespace orvio::services

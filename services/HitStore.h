#pragma once
// What the collectors (event tracker, Tealium, GA, SDK recordings, click insights) received, kept per collector
// until cleared, numbered across collectors from 1. Collector modules record here; /_control/hits reads it.
#include <cstdint>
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
    /// Stores the hit and returns its sequence number.
    std::uint64_t record(Hit hit);
    /// Hits of one collector (or all) with seq above `since`, oldest first.
    std::vector<Hit> hits(const std::optional<std::string>& collector = std::nullopt, std::uint64_t since = 0) const;
    /// Drops the hits of one collector, or all of them.
    void clear(const std::optional<std::string>& collector = std::nullopt);

private:
    mutable std::mutex mutex_;
    std::vector<Hit> hits_;
    std::uint64_t nextSeq_ = 1;
};

}  // namespace orvio::services

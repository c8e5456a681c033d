#pragma once
// The request log: every exchange the services answer, in a ring buffer of the newest 5,000, numbered from 1.
// Console lines mask secrets; the log itself keeps them whole for /_control.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "services/Exchange.h"

namespace orvio::services {

struct RecordedRequest {
    std::uint64_t seq = 0;
    double receivedAt = 0;
    std::string method;
    std::string target;
    std::string path;
    std::vector<QueryItem> query;
    HeaderList headers;
    std::string body;
    int status = 0;
    double durationMs = 0;
};

class Recorder {
public:
    static constexpr std::size_t defaultCapacity = 5000;
    explicit Recorder(std::size_t capacity = defaultCapacity);

    /// Stores the exchange and returns its sequence number.
    std::uint64_t record(RecordedRequest request);
    /// Entries whose path starts with `prefix` (after slash collapsing) and whose seq is above `since`, oldest first.
    std::vector<RecordedRequest> requests(std::string_view prefix = "", std::uint64_t since = 0) const;
    void clear();

private:
    std::size_t capacity_;
    mutable std::mutex mutex_;
    std::deque<RecordedRequest> entries_;
    std::uint64_t nextSeq_ = 1;
};

/// The first four characters of a secret followed by "…" ("Bear…"); four or fewer characters become "…".
std::string maskSecret(std::string_view value);
/// True for the headers whose values never reach the console whole.
bool isSecretHeader(std::string_view name);
/// One console line: method, target (secret query items masked), status, duration and the secret headers masked.
std::string logLine(const RecordedRequest& request);

}  // namespace orvio::services

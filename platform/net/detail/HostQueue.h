#pragma once
// The per-host limit of the URL sessions: the transfers of one pool (a session) have at most so many exchanges
// under way with one host (scheme, host and port) at a time, and the others wait for a place, first started first
// out, each until its deadline. The queue knows transfers by id only; the network thread owns it (not thread-safe).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace foundation {
class URL;
}

namespace net::detail {

/// Where a transfer's exchange counts against its pool's limit.
struct HostKey {
    std::uint64_t pool = 0;
    /// Lower case, as `host`.
    std::string scheme;
    std::string host;
    /// The URL's port, else its scheme's (443 for https, 80 for the others).
    int port = 0;

    static HostKey of(std::uint64_t pool, const foundation::URL& url);

    bool operator==(const HostKey&) const = default;
};

struct HostKeyHash {
    std::size_t operator()(const HostKey& key) const noexcept;
};

class HostQueue {
public:
    using Id = std::uint64_t;

    /// Takes one of the key's `places` (values below 1 count as 1) for the transfer when one is free and no other
    /// transfer waits for one: true, its exchange may start. Otherwise the transfer waits behind the key's others
    /// until `deadline` (nanoseconds on the installed clock): false. Each id enters once.
    bool enter(Id id, const HostKey& key, int places, std::int64_t deadline);
    /// The transfer's exchange ended (answered, failed, timed out or cancelled), or it stopped waiting: its place is
    /// free for the next waiting transfer (see admit), or it leaves its line. Ids not in the queue are ignored.
    void leave(Id id);
    /// The waiting transfers that take the places free now, each host's in the order they entered; their exchanges
    /// may start, each holding its place until it leaves.
    std::vector<Id> admit();
    /// Takes the waiting transfers whose deadline has come (at or before `now`) out of their lines and answers them,
    /// each host's in the order they entered. Their time-outs ran while they waited.
    std::vector<Id> expire(std::int64_t now);

    /// The earliest deadline of the waiting transfers; the largest value when none waits.
    std::int64_t nearestDeadline() const;
    /// Nothing under way and nothing waiting.
    bool empty() const { return members_.empty(); }

private:
    struct Waiting {
        Id id;
        int places;
        std::int64_t deadline;
    };
    struct Host {
        int underWay = 0;
        std::deque<Waiting> waiting;
    };
    struct Member {
        HostKey key;
        bool waiting = false;
    };

    void forgetIfIdle(const HostKey& key);

    std::unordered_map<HostKey, Host, HostKeyHash> hosts_;
    std::unordered_map<Id, Member> members_;
};

}  // namespace net::detail

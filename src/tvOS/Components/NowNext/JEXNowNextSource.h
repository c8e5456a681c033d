#pragma once
// What the rails need of the process-wide now/next poller: the latest now/next stored for a house number and the
// stream of (house number, now/next) pairs it sends on every polling tick. The poller (`NowNextUpdater`, beside it)
// adopts this interface; the aggregation pages and watch live read it.
#include <optional>
#include <string>

#include "rest-kit/orvio/NowNext/NowNext.h"
#include "shared/Components/CardView/NowNextPublisher.h"

namespace orvio {

class JEXNowNextSource {
public:
    virtual ~JEXNowNextSource() = default;
    /// The latest now/next loaded for the house number; none when there is no entry.
    virtual std::optional<restkit::NowNext> nowNextData(const std::string& houseNumber) const = 0;
    /// The pairs the poller sends (from its network threads); nothing is replayed.
    virtual NowNextPublisher nowNextPublisher() const = 0;
};

}  // namespace orvio

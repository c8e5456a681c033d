#pragma once
// The stream of now/next results that live cards follow: one (house number, now/next) pair per channel and
// polling tick, the now/next absent when its load failed. It never fails, replays nothing and may send from any
// thread; whoever stores a value moves it to the main queue first.
#include <optional>
#include <string>
#include <utility>

#include "rest-kit/orvio/NowNext/NowNext.h"
#include "rx/Publisher.h"

namespace orvio {

struct NowNextUpdate {
    std::string houseNumber;
    std::optional<restkit::NowNext> nowNext;
};

using NowNextPublisher = rx::Publisher<NowNextUpdate, rx::Never>;

}  // namespace orvio

#pragma once
// How a live programme's schedule reads on a card: the time range ("07:30pm - 08:00pm", twelve-hour clock in the
// device's time zone, lower case) and the share of the programme gone by, as a fraction of one. Times are whole
// seconds since 1970 UTC. View models hold a formatter as std::shared_ptr<const JEXLiveCardDateFormatterProtocol>
// so tests can hand in their own; `JEXLiveCardDateFormatter` answers with the defaults below.
#include <cstdint>
#include <optional>
#include <string>

namespace orvio {

class JEXLiveCardDateFormatterProtocol {
public:
    virtual ~JEXLiveCardDateFormatterProtocol() = default;

    /// "hh:mma" (locale "en_US_POSIX", the current time zone) of start and end, each lower-cased, joined by " - ".
    /// No check: an end at or before the start is formatted all the same.
    virtual std::string getNowTimeText(std::uint64_t start, std::uint64_t end) const;
    /// (now − start) ÷ (end − start), computed in doubles and narrowed to float, kept only when strictly between 0
    /// and 1. None when the end is at or before the start.
    virtual std::optional<float> getProgressPercentage(std::uint64_t now, std::uint64_t start, std::uint64_t end) const;

protected:
    JEXLiveCardDateFormatterProtocol() = default;
    JEXLiveCardDateFormatterProtocol(const JEXLiveCardDateFormatterProtocol&) = default;
    JEXLiveCardDateFormatterProtocol& operator=(const JEXLiveCardDateFormatterProtocol&) = default;
};

/// The default formatter of live view models.
struct JEXLiveCardDateFormatter final : JEXLiveCardDateFormatterProtocol {};

}  // namespace orvio

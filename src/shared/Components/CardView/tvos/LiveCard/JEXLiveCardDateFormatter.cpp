#include "shared/Components/CardView/tvos/LiveCard/JEXLiveCardDateFormatter.h"

#include "foundation/DateFormatter.h"
#include "foundation/Locale.h"
#include "foundation/Text.h"

namespace orvio {
namespace {

/// One formatter for every card, made on first use; only read afterwards (its own lock guards each read).
const foundation::DateFormatter& liveCardNowTimeTextFormatter() {
    static const foundation::DateFormatter formatter = [] {
        foundation::DateFormatter f;
        f.setDateFormat("hh:mma");
        f.setLocale(foundation::Locale::enUSPOSIX());
        return f;
    }();
    return formatter;
}

std::string liveCardTimeText(std::uint64_t seconds) {
    const auto date = foundation::Date(static_cast<double>(seconds));
    return foundation::text::lowercased(liveCardNowTimeTextFormatter().string(date));
}

}  // namespace

std::string JEXLiveCardDateFormatterProtocol::getNowTimeText(std::uint64_t start, std::uint64_t end) const {
    return liveCardTimeText(start) + " - " + liveCardTimeText(end);
}

std::optional<float> JEXLiveCardDateFormatterProtocol::getProgressPercentage(std::uint64_t now, std::uint64_t start,
                                                                             std::uint64_t end) const {
    // An end at or before the start has no length to measure against (and would wrap in unsigned arithmetic).
    if (end <= start) return std::nullopt;
    const double elapsed = static_cast<double>(now) - static_cast<double>(start);
    const double length = static_cast<double>(end - start);
    const auto fraction = static_cast<float>(elapsed / length);
    if (fraction > 0.0f && fraction < 1.0f) return fraction;
    return std::nullopt;
}

}  // namespace orvio

/*
 * Answers offset and local-time questions for a zone that is either a constant number of seconds
 * or an ICU zone with daylight-saving rules. Both kinds sit behind one Impl, where a null ICU
 * pointer marks the fixed case, and copies of a TimeZone share that Impl. The factories fill it in
 * before handing it over as const, so afterwards it is only read, with ICU calls made under its
 * mutex. The process zone lives in a slot that tests can swap, while system() detects the host's
 * zone afresh.
 */
#include "foundation/TimeZone.h"

#include <unicode/basictz.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdlib>
#include <mutex>

#include "dispatch/Clock.h"

namespace foundation {

namespace {

constexpr int kMaxFixedOffset = 18 * 3600;

// Works on the magnitude so that the sign is printed once, not in each field: -12600 gives 3 hours
// and 210 % 60 = 30 minutes, hence "GMT-0330". 5430 leaves 30 seconds over and takes the longer
// form, "GMT+013030".
std::string fixedIdentifier(int seconds) {
    if (seconds == 0) return "GMT";
    const int magnitude = std::abs(seconds);
    char buffer[32];
    if (magnitude % 60 != 0) {
        std::snprintf(buffer, sizeof buffer, "GMT%c%02d%02d%02d", seconds < 0 ? '-' : '+', magnitude / 3600,
                      magnitude / 60 % 60, magnitude % 60);
    } else {
        std::snprintf(buffer, sizeof buffer, "GMT%c%02d%02d", seconds < 0 ? '-' : '+', magnitude / 3600,
                      magnitude / 60 % 60);
    }
    return buffer;
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Offsets are whole seconds; ICU works in milliseconds on a double time line.
double clampedMillis(double seconds) {
    // fmin ignores a NaN operand, so without this test NaN would come out as the upper limit; here
    // it maps to the epoch.
    if (std::isnan(seconds)) return 0;
    constexpr double kLimit = 1e17;  // far beyond any calendar date, well inside ICU's range
    return std::fmax(-kLimit, std::fmin(kLimit, seconds)) * 1000.0;
}

}  // namespace

struct TimeZone::Impl {
    std::string identifier;
    int fixedOffset = 0;
    // Null for fixed zones. ICU zones are used through a lock: their lazily built transition tables are not
    // documented as safe for concurrent first use.
    std::unique_ptr<icu::BasicTimeZone> icuZone;
    // Mutable because TimeZone holds its Impl as const, yet the const lookups must lock.
    mutable std::mutex mutex;

    // The result is standard offset plus daylight saving, cut to seconds: New York in summer is
    // (-18000000 + 3600000) / 1000 = -14400. On an ICU failure the offset is 0 and isDst is left
    // untouched, so callers must initialise it.
    int offsetAt(double seconds, bool* isDst = nullptr) const {
        if (!icuZone) {
            if (isDst) *isDst = false;
            return fixedOffset;
        }
        std::lock_guard lock(mutex);
        int32_t raw = 0;
        int32_t dst = 0;
        UErrorCode status = U_ZERO_ERROR;
        icuZone->getOffset(clampedMillis(seconds), false, raw, dst, status);
        if (U_FAILURE(status)) return 0;
        if (isDst) *isDst = dst != 0;
        return (raw + dst) / 1000;
    }

    // Only the offset lookup uses the clamped value; the subtraction uses the caller's own, so
    // fractions of a second survive. If ICU fails, the reading is returned as though the offset
    // were 0.
    double instantForLocal(double localSeconds) const {
        if (!icuZone) return localSeconds - fixedOffset;
        std::lock_guard lock(mutex);
        int32_t raw = 0;
        int32_t dst = 0;
        UErrorCode status = U_ZERO_ERROR;
        // FORMER for both: in a gap the offset before the change applies (the result lands after the gap); in
        // an overlap the offset before the change (the larger one) gives the earlier instant.
        icuZone->getOffsetFromLocal(clampedMillis(localSeconds), UCAL_TZ_LOCAL_FORMER, UCAL_TZ_LOCAL_FORMER, raw, dst,
                                    status);
        if (U_FAILURE(status)) return localSeconds;
        return localSeconds - (raw + dst) / 1000;
    }
};

TimeZone::TimeZone(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

std::optional<TimeZone> TimeZone::named(std::string_view identifier) {
    if (identifier.empty()) return std::nullopt;
    const auto id =
        icu::UnicodeString::fromUTF8(icu::StringPiece(identifier.data(), static_cast<int32_t>(identifier.size())));
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(id));
    // ICU answers an unrecognised name with its "unknown" zone rather than null, so that zone has
    // to be compared for explicitly.
    if (!zone || *zone == icu::TimeZone::getUnknown() || identifier == "Etc/Unknown") return std::nullopt;
    // getOffsetFromLocal, which instantForLocal needs, belongs to BasicTimeZone and not to the
    // plain TimeZone interface.
    auto* basic = dynamic_cast<icu::BasicTimeZone*>(zone.get());
    if (!basic) return std::nullopt;
    zone.release();
    auto impl = std::make_shared<Impl>();
    icu::UnicodeString resolved;
    impl->identifier = toUtf8(basic->getID(resolved));
    impl->icuZone.reset(basic);
    return TimeZone(std::move(impl));
}

std::optional<TimeZone> TimeZone::fixed(int secondsFromGMT) {
    if (secondsFromGMT < -kMaxFixedOffset || secondsFromGMT > kMaxFixedOffset) return std::nullopt;
    auto impl = std::make_shared<Impl>();
    impl->identifier = fixedIdentifier(secondsFromGMT);
    impl->fixedOffset = secondsFromGMT;
    return TimeZone(std::move(impl));
}

TimeZone TimeZone::utc() {
    // Dereferencing is sound because 0 lies within the bounds that fixed() checks.
    static const TimeZone zone = *fixed(0);
    return zone;
}

namespace {

std::shared_ptr<TimeZone> detectCurrent() {
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    if (host && *host != icu::TimeZone::getUnknown()) {
        icu::UnicodeString id;
        if (auto zone = TimeZone::named(toUtf8(host->getID(id)))) return std::make_shared<TimeZone>(*zone);
    }
    return std::make_shared<TimeZone>(TimeZone::utc());
}

core::SingletonSlot<TimeZone>& currentSlot() {
    static core::SingletonSlot<TimeZone> slot(&detectCurrent);
    return slot;
}

}  // namespace

TimeZone TimeZone::system() {
    // Goes round the slot, so an override installed for a test does not change this answer.
    return *detectCurrent();
}

TimeZone TimeZone::current() {
    return *currentSlot().get();
}

core::ScopedOverride<TimeZone> TimeZone::overrideCurrentForTest(TimeZone zone) {
    return core::ScopedOverride<TimeZone>(currentSlot(), std::make_shared<TimeZone>(std::move(zone)));
}

const std::string& TimeZone::identifier() const {
    return impl_->identifier;
}

int TimeZone::secondsFromGMT(Date date) const {
    return impl_->offsetAt(date.timeIntervalSince1970());
}

int TimeZone::secondsFromGMT() const {
    return secondsFromGMT(dispatch::now());
}

bool TimeZone::isDaylightSavingTime(Date date) const {
    bool dst = false;
    impl_->offsetAt(date.timeIntervalSince1970(), &dst);
    return dst;
}

double TimeZone::instantForLocal(double localSeconds) const {
    return impl_->instantForLocal(localSeconds);
}

bool operator==(const TimeZone& a, const TimeZone& b) {
    // Zones are equal by identifier, not by behaviour: fixed(0) equals named("GMT"), but
    // named("UTC") differs from utc() although both have offset 0.
    return a.impl_ == b.impl_ || a.impl_->identifier == b.impl_->identifier;
}

}  // namespace foundation

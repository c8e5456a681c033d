#pragma once
// Time zones: the process zone, UTC, fixed offsets and named (IANA) zones, with daylight-saving-aware offsets.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/ScopedOverride.h"
#include "foundation/Date.h"

namespace foundation {

class TimeZone {
public:
    /// The process zone: the system's until another one is installed.
    static TimeZone current();
    /// The system's zone (from TZ or /etc/localtime; UTC when neither names a known zone).
    static TimeZone system();
    /// While the returned handle lives, current() answers `zone`.
    static core::ScopedOverride<TimeZone> overrideCurrentForTest(TimeZone zone);

    /// GMT, offset 0 (identifier "GMT").
    static TimeZone utc();
    /// A zone with a constant offset; absent beyond ±18 hours. Identifier "GMT" for 0, else "GMT+hhmm" (seconds
    /// appended when the offset has them).
    static std::optional<TimeZone> fixed(int secondsFromGMT);
    /// "UTC", "GMT" or an IANA name such as "Europe/London"; absent for an unknown name.
    static std::optional<TimeZone> named(std::string_view identifier);

    const std::string& identifier() const;
    /// The offset from GMT in effect at `date`, daylight saving included.
    int secondsFromGMT(Date date) const;
    /// The offset in effect now (the installed clock's date).
    int secondsFromGMT() const;
    bool isDaylightSavingTime(Date date) const;

    /// The instant at which local wall-clock time `localSeconds` (seconds since 1970-01-01T00:00 on the local
    /// calendar) occurs in this zone. A local time skipped by a daylight-saving gap resolves forward (as if the
    /// offset before the change still held); a repeated local time resolves to the earlier instant.
    double instantForLocal(double localSeconds) const;

    friend bool operator==(const TimeZone& a, const TimeZone& b);

    struct Impl;

private:
    explicit TimeZone(std::shared_ptr<const Impl> impl);
    std::shared_ptr<const Impl> impl_;
};

}  // namespace foundation

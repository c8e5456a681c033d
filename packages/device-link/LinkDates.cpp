/*
 * Builds the formatter on the first call in a function-local static, which C++ initialises once
 * even when threads race, and returns that same const object afterwards.
 */
#include "device-link/LinkDates.h"

#include "foundation/Locale.h"
#include "foundation/TimeZone.h"

namespace devicelink {

const foundation::DateFormatter& iso8601Full() {
    static const foundation::DateFormatter formatter = [] {
        foundation::DateFormatter f;
        f.setDateFormat("yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ");
        f.setTimeZone(foundation::TimeZone::utc());
        // The fixed POSIX locale keeps the user's regional settings out of parsing.
        f.setLocale(foundation::Locale::enUSPOSIX());
        return f;
    }();
    return formatter;
}

}  // namespace devicelink

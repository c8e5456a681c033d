/*
 * Parses user-data timestamps in two steps: the fraction is cut out of the text, then a shared
 * formatter with a fixed format reads the rest.
 */
#include "rest-kit/kolvo/Common/UserDataDate.h"

#include <string>

#include "foundation/Locale.h"
#include "foundation/TimeZone.h"

namespace restkit {

const foundation::DateFormatter& apiDateFormatter() {
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const foundation::DateFormatter formatter = [] {
        foundation::DateFormatter f;
        f.setDateFormat("yyyy-MM-dd'T'HH:mm:ssZ");
        f.setTimeZone(foundation::TimeZone::utc());
        f.setLocale(foundation::Locale::enUSPOSIX());
        return f;
    }();
    return formatter;
}

std::optional<foundation::Date> formattedDateWithoutMilliseconds(const foundation::DateFormatter& formatter,
                                                                 std::string_view rawDate) {
    std::string text;
    text.reserve(rawDate.size());
    for (std::size_t i = 0; i < rawDate.size();) {
        // "12.345Z" becomes "12Z". A dot without a digit after it is copied, so the formatter
        // still gets to see it.
        if (rawDate[i] == '.' && i + 1 < rawDate.size() && rawDate[i + 1] >= '0' && rawDate[i + 1] <= '9') {
            ++i;
            while (i < rawDate.size() && rawDate[i] >= '0' && rawDate[i] <= '9') ++i;
            continue;
        }
        text.push_back(rawDate[i]);
        ++i;
    }
    return formatter.date(text);
}

}  // namespace restkit

#pragma once
// How history and saved-item timestamps are read: fractions of a second are dropped, then the text is parsed as
// "yyyy-MM-dd'T'HH:mm:ssZ" in UTC with the POSIX locale.
#include <optional>
#include <string_view>

#include "foundation/Date.h"
#include "foundation/DateFormatter.h"

namespace restkit {

/// The one formatter of user-data timestamps; made once, safe to parse with from any thread.
const foundation::DateFormatter& apiDateFormatter();

/// Removes every "." followed by one or more digits, then parses with `formatter`; none when it does not fit.
std::optional<foundation::Date> formattedDateWithoutMilliseconds(const foundation::DateFormatter& formatter,
                                                                 std::string_view rawDate);

}  // namespace restkit

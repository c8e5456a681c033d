#pragma once
// The one date formatter of the login API's answers, made once and shared by every decode:
// "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", UTC, "en_US_POSIX".
#include "foundation/DateFormatter.h"

namespace devicelink {

const foundation::DateFormatter& iso8601Full();

}  // namespace devicelink

#pragma once
// The JSON bodies of the link and unlink requests: one compact object of string members.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Data.h"

namespace devicelink {

/// The members in the order given; none when the object cannot be written.
std::optional<foundation::Data> jsonBody(const std::vector<std::pair<std::string, std::string>>& members);

}  // namespace devicelink

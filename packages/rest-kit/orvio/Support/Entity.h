#pragma once
// The "_entity" test of the show and video records: a string member that, lower-cased, is not the expected
// kind refuses the record. A missing, null or non-string member is not tested.
#include <optional>
#include <string>
#include <string_view>

#include "json/Value.h"

namespace restkit {

/// The entity text when `value` is an object whose "_entity" string is not `expected` ignoring case.
std::optional<std::string> mismatchedEntity(const json::Value& value, std::string_view expected);

}  // namespace restkit

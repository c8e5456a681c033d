#pragma once
// One value of a free-form dataset: text, a signed 64-bit integer, a boolean or a double, never converted into
// another kind.
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace restkit {

using DatasetValue = std::variant<std::string, std::int64_t, bool, double>;
using Dataset = std::map<std::string, DatasetValue>;

}  // namespace restkit

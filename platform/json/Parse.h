#pragma once
// Parsing JSON text into a json::Value.
//
//   auto doc = json::parse(response.body);   // Result<Value, DecodingError>
//   if (!doc) log(doc.error().describe());
//
// Any top-level value is accepted (an object, an array, a bare number, `null`). An empty body, invalid JSON,
// invalid UTF-8, a number too large for a double or nesting deeper than 512 levels is dataCorrupted. When an
// object repeats a member, the last value wins.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/Result.h"
#include "json/DecodingError.h"
#include "json/Value.h"

namespace json {

core::Result<Value, DecodingError> parse(std::string_view text);
core::Result<Value, DecodingError> parse(std::span<const std::uint8_t> bytes);
inline core::Result<Value, DecodingError> parse(const std::vector<std::uint8_t>& bytes) {
    return parse(std::span<const std::uint8_t>(bytes));
}
inline core::Result<Value, DecodingError> parse(const char* text) {
    return parse(std::string_view(text));
}

}  // namespace json

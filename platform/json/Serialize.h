#pragma once
// Writing a json::Value as JSON text, byte for byte as the original encoder does:
//   - compact by default; prettyPrinted indents by two spaces and writes `"key" : value`;
//   - members in insertion order, or by key (byte order) with sortedKeys;
//   - "/" is written as "\/"; `"` and `\` are escaped, control characters as \n \r \t \b \f or \u00xx;
//     everything else, non-ASCII included, is written as raw UTF-8;
//   - integers as integers; a double as its shortest round-trip text, an integral one within ±2^53 without
//     fraction or exponent (30.0 -> "30"), exponents as "1e+20" / "1e-05";
//   - a NaN or infinite double, or text (a value or a key) that is not valid UTF-8, fails the whole encoding with
//     invalidValue.
#include <string>
#include <string_view>

#include "core/Result.h"
#include "json/DecodingError.h"
#include "json/Value.h"

namespace json {

struct WriteOptions {
    bool prettyPrinted = false;
    bool sortedKeys = false;
};

struct EncodingError {
    enum class Kind { InvalidValue };

    Kind kind = Kind::InvalidValue;
    CodingPath codingPath;
    std::string debugDescription;

    /// "The data couldn’t be written because it isn’t in the correct format."
    std::string localizedDescription() const;
};

core::Result<std::string, EncodingError> serialize(const Value& value, const WriteOptions& options = {});

/// The text of one double as serialize writes it (the value must be finite).
std::string formatDouble(double value);

}  // namespace json

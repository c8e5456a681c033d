#pragma once
// Why a JSON document could not be read into a value: the kind of failure, where it happened (the coding
// path: member names and array indices from the root) and an English description for logs.
//
// The coding path points at the failing value itself; for keyNotFound it ends with the missing key.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace json {

/// One step of a coding path: a member name, or an index into an array.
struct CodingKey {
    std::string name;
    std::optional<std::size_t> index;

    static CodingKey key(std::string name) { return CodingKey{std::move(name), std::nullopt}; }
    static CodingKey at(std::size_t index) { return CodingKey{"Index " + std::to_string(index), index}; }
    friend bool operator==(const CodingKey&, const CodingKey&) = default;
};

using CodingPath = std::vector<CodingKey>;

/// "a.b.Index 2.c"; empty for the root.
std::string describePath(const CodingPath& path);

struct DecodingError {
    enum class Kind { TypeMismatch, KeyNotFound, ValueNotFound, DataCorrupted };

    Kind kind = Kind::DataCorrupted;
    CodingPath codingPath;
    std::string debugDescription;

    /// The user-facing text: "The data couldn’t be read because it is missing." for a missing key or value,
    /// "The data couldn’t be read because it isn’t in the correct format." otherwise.
    std::string localizedDescription() const;
    /// Kind, path and debug description on one line, for logs and test failures.
    std::string describe() const;
};

/// The name of a kind as the original framework spells it ("typeMismatch"...).
const char* kindName(DecodingError::Kind kind);

}  // namespace json

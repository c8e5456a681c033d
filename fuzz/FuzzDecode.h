#pragma once
// Shared by the fuzz targets: the bytes as JSON text, then each record type decoded from the document, as the
// clients decode an answer. A decoder may refuse anything; it must never crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "json/Decoder.h"
#include "json/Parse.h"
#include "json/Serialize.h"

namespace orvio_fuzz {

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// Decodes the document as each of `Records` (and as a list of each, the form of a page or a list answer).
template <class... Records>
void decodeEach(const json::Value& document) {
    ((void)json::decode<Records>(document), ...);
    ((void)json::decode<std::vector<Records>>(document), ...);
    ((void)json::decode<json::FailableList<Records>>(document), ...);
}

/// Parses the bytes and decodes the records; answers the document when it parsed.
template <class... Records>
void parseAndDecode(const std::uint8_t* data, std::size_t size) {
    auto document = json::parse(std::span<const std::uint8_t>(data, size));
    if (!document) return;
    decodeEach<Records...>(*document);
}

}  // namespace orvio_fuzz

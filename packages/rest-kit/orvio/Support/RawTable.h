#pragma once
// Enumerations with raw values: one constant table per enumeration, looked up by exact text.
//
//   enum class Theme { Default, Light };
//   template <> struct RawValues<Theme> {
//       static constexpr RawTable<Theme, 2> table{{{Theme::Default, "default"}, {Theme::Light, "light"}}};
//   };
//   fromRaw<Theme>("light");   // Theme::Light; "Light", " light" and "" give none
//   toRaw(Theme::Light);       // "light"
//
// An enumeration with a table also reads from a JSON string through json::RawValue: a text outside the
// table is dataCorrupted, another kind typeMismatch.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "json/Decoder.h"

namespace restkit {

template <class E>
struct RawEntry {
    E value;
    std::string_view raw;
};

template <class E, std::size_t N>
using RawTable = std::array<RawEntry<E>, N>;

/// Specialised once per enumeration with a `static constexpr RawTable<E, N> table` in declaration order.
template <class E>
struct RawValues;

template <class E>
concept HasRawValues = requires {
    RawValues<E>::table;
};

/// The case whose raw value equals `raw` exactly (first in table order), or none.
template <HasRawValues E>
constexpr std::optional<E> fromRaw(std::string_view raw) {
    for (const auto& entry : RawValues<E>::table) {
        if (entry.raw == raw) return entry.value;
    }
    return std::nullopt;
}

template <HasRawValues E>
constexpr std::string_view toRaw(E value) {
    for (const auto& entry : RawValues<E>::table) {
        if (entry.value == value) return entry.raw;
    }
    return {};
}

/// Every case, in declaration order.
template <HasRawValues E>
constexpr auto allCases() {
    std::array<E, RawValues<E>::table.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = RawValues<E>::table[i].value;
    return out;
}

}  // namespace restkit

template <restkit::HasRawValues E>
struct json::RawValue<E> {
    static std::optional<E> fromRaw(std::string_view s) { return restkit::fromRaw<E>(s); }
};

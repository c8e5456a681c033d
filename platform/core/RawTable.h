#pragma once
// Enumerations with raw values: an `enum class` plus one constant table, specialised once per enumeration in
// namespace core, listing each case in declaration order with its raw text (and, where diagnostics print it,
// the case's own name). Lookups by text are exact (case-sensitive, nothing trimmed) and take the first match in
// table order.
//
//   enum class Theme { Default, Light };
//   template <>
//   struct core::RawValues<restkit::Theme> {
//       using T = restkit::Theme;
//       static constexpr RawTable<T, 2> table{{{T::Default, "default"}, {T::Light, "light"}}};
//   };
//   core::fromRaw<Theme>("light");   // Theme::Light; "Light", " light" and "" give none
//   core::toRaw(Theme::Light);       // "light"
//   core::allCases<Theme>();         // {Default, Light}
//
// A case missing from its table is a programming error (toRaw stops the program). The libraries bring these
// names into their own namespaces with using-declarations, so their code calls them unqualified.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/Misuse.h"

namespace core {

template <class E>
struct RawEntry {
    E value;
    std::string_view raw;
    /// The case's own name, for console output and diagnostics; empty where nobody prints it.
    std::string_view caseName{};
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
constexpr const RawEntry<E>& rawEntry(E value) {
    for (const auto& entry : RawValues<E>::table) {
        if (entry.value == value) return entry;
    }
    fatal("an enumeration value is missing from its raw table");
}

template <HasRawValues E>
constexpr std::string_view toRaw(E value) {
    return rawEntry(value).raw;
}

/// The raw text as an owned string (for building paths and query items).
template <HasRawValues E>
std::string rawText(E value) {
    return std::string(toRaw(value));
}

/// The case's own name (console output and diagnostics print these, not raw values).
template <HasRawValues E>
constexpr std::string_view caseName(E value) {
    return rawEntry(value).caseName;
}

/// Every case, in declaration order.
template <HasRawValues E>
constexpr auto allCases() {
    std::array<E, RawValues<E>::table.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = RawValues<E>::table[i].value;
    return out;
}

}  // namespace core

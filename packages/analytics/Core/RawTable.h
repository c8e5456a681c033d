#pragma once
// Raw-value enumerations: one constant table per enum class holding each case, its raw text and the case's
// original name. Lookups by text are exact (case-sensitive, nothing trimmed) and take the first match in table
// order; table order is declaration order and is what `allCases` lists.
//
//   template <> struct RawValues<ModuleType> { static constexpr RawTable<ModuleType, 3> table{{...}}; };
//   analytics::fromRaw<ModuleType>("searchindex");   // ModuleType::SearchIndex
//   analytics::toRaw(ModuleType::SearchIndex);        // "searchindex"
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "core/Misuse.h"

namespace analytics {

template <class E>
struct RawEntry {
    E value;
    std::string_view raw;
    std::string_view caseName;
};

template <class E, std::size_t N>
using RawTable = std::array<RawEntry<E>, N>;

/// Specialised once per enumeration with a `static constexpr RawTable<E, N> table`.
template <class E>
struct RawValues;

template <class E>
concept RawValued = requires {
    RawValues<E>::table;
};

template <RawValued E>
std::optional<E> fromRaw(std::string_view raw) {
    for (const auto& entry : RawValues<E>::table) {
        if (entry.raw == raw) return entry.value;
    }
    return std::nullopt;
}

template <RawValued E>
const RawEntry<E>& rawEntry(E value) {
    for (const auto& entry : RawValues<E>::table) {
        if (entry.value == value) return entry;
    }
    core::fatal("analytics: enumeration value missing from its raw table");
}

template <RawValued E>
std::string_view toRaw(E value) {
    return rawEntry(value).raw;
}

/// The original case name (console output and diagnostics print these, not raw values).
template <RawValued E>
std::string_view caseName(E value) {
    return rawEntry(value).caseName;
}

/// Every case in declaration order.
template <RawValued E>
std::vector<E> allCases() {
    std::vector<E> cases;
    cases.reserve(RawValues<E>::table.size());
    for (const auto& entry : RawValues<E>::table) cases.push_back(entry.value);
    return cases;
}

}  // namespace analytics

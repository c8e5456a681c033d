#pragma once
// The system that owns a recommended or context item ("orvio", "corvana", matched exactly).
#include "json/Decoder.h"
#include "rest-kit/orvio/Support/RawTable.h"

namespace restkit {

enum class RecsContentSource { Orvio, Corvana };

}  // namespace restkit

template <>
struct core::RawValues<restkit::RecsContentSource> {
    using T = restkit::RecsContentSource;
    static constexpr RawTable<T, 2> table{{{T::Orvio, "orvio"}, {T::Corvana, "corvana"}}};
};

template <>
struct json::RawValue<restkit::RecsContentSource> {
    static std::optional<restkit::RecsContentSource> fromRaw(std::string_view raw) {
        return core::fromRaw<restkit::RecsContentSource>(raw);
    }
    static std::string_view toRaw(restkit::RecsContentSource v) { return core::toRaw(v); }
};

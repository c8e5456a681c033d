#pragma once
// The system that owns a recommended or context item.
#include <optional>
#include <string_view>

#include "json/Decoder.h"

namespace restkit {

enum class RecsContentSource { Orvio, Corvana };

/// Exact, case-sensitive match of a raw value.
std::optional<RecsContentSource> recsContentSourceFromRaw(std::string_view raw);
std::string_view toRaw(RecsContentSource source);

}  // namespace restkit

template <>
struct json::RawValue<restkit::RecsContentSource> {
    static std::optional<restkit::RecsContentSource> fromRaw(std::string_view raw) {
        return restkit::recsContentSourceFromRaw(raw);
    }
    static std::string_view toRaw(restkit::RecsContentSource v) { return restkit::toRaw(v); }
};

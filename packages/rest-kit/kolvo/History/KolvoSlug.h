#pragma once
// The name of a list of the user-data service.
#include <optional>
#include <string_view>

#include "json/Decoder.h"

namespace restkit {

enum class KolvoSlug { watchlist, feed };

std::string_view rawValue(KolvoSlug slug);
/// Exact match, letter case included.
std::optional<KolvoSlug> kolvoSlugFromRaw(std::string_view raw);

}  // namespace restkit

template <>
struct json::RawValue<restkit::KolvoSlug> {
    static std::optional<restkit::KolvoSlug> fromRaw(std::string_view raw) { return restkit::kolvoSlugFromRaw(raw); }
};

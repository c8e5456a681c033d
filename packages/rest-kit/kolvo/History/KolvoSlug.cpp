/*
 * Converts the list names to their raw text and back; text that matches neither name exactly gives
 * no value.
 */
#include "rest-kit/kolvo/History/KolvoSlug.h"

namespace restkit {

std::string_view rawValue(KolvoSlug slug) {
    return slug == KolvoSlug::feed ? "feed" : "watchlist";
}

std::optional<KolvoSlug> kolvoSlugFromRaw(std::string_view raw) {
    if (raw == "watchlist") return KolvoSlug::watchlist;
    if (raw == "feed") return KolvoSlug::feed;
    return std::nullopt;
}

}  // namespace restkit

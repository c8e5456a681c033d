/*
 * Turns four response fields into a paging record: whole() accepts an integer in any of the JSON
 * value's number forms, and make() gives no record if one of the four fails.
 */
#include "core-search/CoreSearchPage.h"

#include <cmath>
#include <limits>

namespace coresearch {

namespace {

std::optional<std::uint64_t> whole(const Hit& response, std::string_view key) {
    const json::Value* value = response.find(key);
    if (!value) return std::nullopt;
    if (const auto* u = value->ifUInt64()) return *u;
    if (const auto* i = value->ifInt64()) {
        if (*i < 0) return std::nullopt;
        return static_cast<std::uint64_t>(*i);
    }
    if (const auto* d = value->ifDouble()) {
        // The bound is 2^64, the first double too large for the cast below, which would be
        // undefined for it; 45.0 passes and becomes 45.
        if (!std::isfinite(*d) || *d < 0 || std::trunc(*d) != *d || *d >= 18446744073709551616.0) return std::nullopt;
        return static_cast<std::uint64_t>(*d);
    }
    return std::nullopt;
}

}  // namespace

std::optional<CoreSearchPage> CoreSearchPage::make(const Hit& response) {
    auto hits = whole(response, "nbHits");
    auto pages = whole(response, "nbPages");
    auto perPage = whole(response, "hitsPerPage");
    auto page = whole(response, "page");
    if (!hits || !pages || !perPage || !page) return std::nullopt;
    return CoreSearchPage{*hits, *perPage, *pages, *page};
}

bool CoreSearchPage::isNextPageAvailable() const {
    // The first test stops + 1 from wrapping to 0, which could then pass as below totalPage.
    return currentPage < std::numeric_limits<std::uint64_t>::max() && currentPage + 1 < totalPage;
}

}  // namespace coresearch

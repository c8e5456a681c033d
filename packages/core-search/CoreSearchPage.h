#pragma once
// The paging record of one response. Page numbers are the service's: the first page is 0.
#include <cstdint>
#include <optional>

#include "core-search/Hit.h"

namespace coresearch {

struct CoreSearchPage {
    std::uint64_t totalResult = 0;   // "nbHits"
    std::uint64_t itemsPerPage = 0;  // "hitsPerPage"
    std::uint64_t totalPage = 0;     // "nbPages"
    std::uint64_t currentPage = 0;   // "page"

    /// "nbHits", "nbPages", "hitsPerPage" and "page" must each hold a whole number that fits an unsigned integer
    /// (negative, fractional, text or missing: none).
    static std::optional<CoreSearchPage> make(const Hit& response);

    /// currentPage + 1 < totalPage (computed without overflow).
    bool isNextPageAvailable() const;

    friend bool operator==(const CoreSearchPage&, const CoreSearchPage&) = default;
};

}  // namespace coresearch

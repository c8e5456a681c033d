#pragma once
// The name of a list of the user-data service; its raw text is compared exactly, letter case included.
#include "rest-kit/orvio/Support/RawTable.h"

namespace restkit {

enum class KolvoSlug { watchlist, feed };

}  // namespace restkit

template <>
struct core::RawValues<restkit::KolvoSlug> {
    using T = restkit::KolvoSlug;
    static constexpr RawTable<T, 2> table{{{T::watchlist, "watchlist"}, {T::feed, "feed"}}};
};

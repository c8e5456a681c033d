#pragma once
// The catalogue's closed vocabulary of item kinds. Records read it from a JSON string through fromRaw, so a
// text outside the table leaves them without a subtype.
#include "rest-kit/orvio/Support/RawTable.h"

namespace restkit {

enum class OrvioSubtype { Livestream, Episode, Series, Feature, Trailer, Promo };

}  // namespace restkit

template <>
struct core::RawValues<restkit::OrvioSubtype> {
    static constexpr RawTable<restkit::OrvioSubtype, 6> table{{{restkit::OrvioSubtype::Livestream, "livestream"},
                                                               {restkit::OrvioSubtype::Episode, "episode"},
                                                               {restkit::OrvioSubtype::Series, "series"},
                                                               {restkit::OrvioSubtype::Feature, "feature"},
                                                               {restkit::OrvioSubtype::Trailer, "trailer"},
                                                               {restkit::OrvioSubtype::Promo, "promo"}}};
};

#pragma once
// The catalogue's closed vocabulary of item kinds. Records read it from a JSON string through fromRaw, so a
// text outside the table leaves them without a subtype.
#include "rest-kit/orvio/Support/RawTable.h"

namespace restkit {

enum class OrvioSubtype { Livestream, Episode, Series, Feature, Trailer, Promo };

template <>
struct RawValues<OrvioSubtype> {
    static constexpr RawTable<OrvioSubtype, 6> table{{{OrvioSubtype::Livestream, "livestream"},
                                                      {OrvioSubtype::Episode, "episode"},
                                                      {OrvioSubtype::Series, "series"},
                                                      {OrvioSubtype::Feature, "feature"},
                                                      {OrvioSubtype::Trailer, "trailer"},
                                                      {OrvioSubtype::Promo, "promo"}}};
};

}  // namespace restkit

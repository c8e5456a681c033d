#pragma once
// Badge codes of the segment service; the raw value is a string of digits, never a number.
#include "json/Decoder.h"
#include "rest-kit/orvio/Support/RawTable.h"

namespace restkit {

enum class MIRELActiveBadges {
    IOSUser,
};

}  // namespace restkit

template <>
struct core::RawValues<restkit::MIRELActiveBadges> {
    using T = restkit::MIRELActiveBadges;
    static constexpr RawTable<T, 1> table{{{T::IOSUser, "7832"}}};
};

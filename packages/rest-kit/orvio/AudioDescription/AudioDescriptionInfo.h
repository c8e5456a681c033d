#pragma once
// How much of a show is audio-described. Read from a soft string by exact match; never decoded by itself.
#include "rest-kit/orvio/Support/RawTable.h"

namespace restkit {

enum class AudioDescriptionInfo { All, Partial };

template <>
struct RawValues<AudioDescriptionInfo> {
    static constexpr RawTable<AudioDescriptionInfo, 2> table{
        {{AudioDescriptionInfo::All, "all"}, {AudioDescriptionInfo::Partial, "partial"}}};
};

}  // namespace restkit

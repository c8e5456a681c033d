#pragma once
// How much of a show is audio-described. Read from a soft string by exact match; never decoded by itself.
#include "rest-kit/orvio/Support/RawTable.h"

namespace restkit {

enum class AudioDescriptionInfo { All, Partial };

}  // namespace restkit

template <>
struct core::RawValues<restkit::AudioDescriptionInfo> {
    static constexpr RawTable<restkit::AudioDescriptionInfo, 2> table{
        {{restkit::AudioDescriptionInfo::All, "all"}, {restkit::AudioDescriptionInfo::Partial, "partial"}}};
};

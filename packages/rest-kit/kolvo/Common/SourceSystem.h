#pragma once
// The product user data belongs to, and the kind of item in an article-history request. Both travel as their raw
// texts (compared exactly, letter case included).
#include "rest-kit/orvio/Support/RawTable.h"

namespace restkit {

enum class SourceSystem { talvery, orvio };

enum class HistoryType { article, video, audio };

}  // namespace restkit

template <>
struct core::RawValues<restkit::SourceSystem> {
    using T = restkit::SourceSystem;
    static constexpr RawTable<T, 2> table{{{T::talvery, "talvery"}, {T::orvio, "orvio"}}};
};

template <>
struct core::RawValues<restkit::HistoryType> {
    using T = restkit::HistoryType;
    static constexpr RawTable<T, 3> table{{{T::article, "article"}, {T::video, "video"}, {T::audio, "audio"}}};
};

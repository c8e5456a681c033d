#pragma once
// The status badge of a card: a text and its look. Both members are required; an unknown look is `Default`.
#include <string>

#include "json/Decoder.h"
#include "rest-kit/orvio/Support/RawTable.h"

namespace restkit {

enum class StatusTheme { Default, Live };

}  // namespace restkit

template <>
struct core::RawValues<restkit::StatusTheme> {
    static constexpr RawTable<restkit::StatusTheme, 2> table{
        {{restkit::StatusTheme::Default, "default"}, {restkit::StatusTheme::Live, "live"}}};
};

namespace restkit {

struct Status {
    std::string title;
    StatusTheme theme = StatusTheme::Default;

    static Status decode(json::Reader& r) {
        Status s;
        s.title = r.req<std::string>("title");
        const std::string theme = r.req<std::string>("theme");
        s.theme = fromRaw<StatusTheme>(theme).value_or(StatusTheme::Default);
        return s;
    }
};

}  // namespace restkit

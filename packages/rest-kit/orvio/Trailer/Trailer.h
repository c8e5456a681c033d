#pragma once
// The trailer link of a show, series or video: both members optional strings (a wrong kind fails it).
#include <optional>
#include <string>

#include "json/Decoder.h"

namespace restkit {

struct Trailer {
    std::optional<std::string> id;
    std::optional<std::string> href;

    static Trailer decode(json::Reader& r) {
        Trailer t;
        t.id = r.opt<std::string>("id");
        t.href = r.opt<std::string>("href");
        return t;
    }
};

}  // namespace restkit

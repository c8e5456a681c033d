#pragma once
// One group of credits: a heading and the names under it as one text (not split).
#include <optional>
#include <string>

#include "json/Decoder.h"

namespace restkit {

struct Participants {
    std::optional<std::string> title;
    std::optional<std::string> list;

    static Participants decode(json::Reader& r) {
        Participants p;
        p.title = r.opt<std::string>("title");
        p.list = r.opt<std::string>("list");
        return p;
    }
};

}  // namespace restkit

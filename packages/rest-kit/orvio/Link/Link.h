#pragma once
// A catalogue hyperlink. "href" is the one member it cannot do without; the others are soft.
#include <optional>
#include <string>
#include <vector>

#include "json/Decoder.h"

namespace restkit {

struct Link {
    std::optional<std::string> id;
    std::optional<std::string> title;
    std::string href;
    std::vector<std::string> tags;

    static Link decode(json::Reader& r);
};

}  // namespace restkit

#pragma once
// One image variant of a card or a collection: "type" required, the other members optional (a wrong kind
// fails the variant, and with it the list that holds it).
#include <cstdint>
#include <optional>
#include <string>

#include "json/Decoder.h"

namespace restkit {

struct ImageInfo {
    std::optional<std::string> url;
    std::optional<std::string> name;
    std::string type;
    std::optional<std::string> aspectRatio;
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;
    std::optional<std::string> entity;  ///< "_entity"

    static ImageInfo decode(json::Reader& r) {
        ImageInfo i;
        i.url = r.opt<std::string>("url");
        i.name = r.opt<std::string>("name");
        i.type = r.req<std::string>("type");
        i.aspectRatio = r.opt<std::string>("aspectRatio");
        i.width = r.opt<std::int64_t>("width");
        i.height = r.opt<std::int64_t>("height");
        i.entity = r.opt<std::string>("_entity");
        return i;
    }
};

}  // namespace restkit

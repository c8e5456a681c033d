#include "rest-kit/orvio/Image/Image.h"

namespace restkit {

Image Image::decode(json::Reader& r) {
    Image i;
    // A number must be a whole non-negative one; text is only tried when the value is no number at all.
    if (const json::Value* id = r.value().find("id"); id != nullptr && id->isNumber()) {
        if (auto n = r.soft<std::uint64_t>("id")) i.id = std::to_string(*n);
    } else {
        i.id = r.soft<std::string>("id");
    }
    i.url = r.soft<std::string>("url");
    i.accessibilityText = r.soft<std::string>("accessibilityText");
    i.type = r.soft<std::string>("type");
    i.tags = r.soft<std::vector<std::string>>("tags", {});
    i.aspectRatio = r.soft<std::string>("aspectRatio");
    i.width = r.soft<std::uint64_t>("width");
    i.height = r.soft<std::uint64_t>("height");
    i.altText = r.soft<std::string>("altText");
    return i;
}

}  // namespace restkit

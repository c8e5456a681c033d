#pragma once
// A catalogue image: an avatar, or a picture of a navigation item. Every member is soft; only a value that is
// not an object fails the image.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/Decoder.h"

namespace restkit {

struct Image {
    std::optional<std::string> id;  ///< a JSON number arrives as its decimal text
    std::optional<std::string> url;
    std::optional<std::string> accessibilityText;
    std::optional<std::string> type;
    std::vector<std::string> tags;
    std::optional<std::string> aspectRatio;
    std::optional<std::uint64_t> width;
    std::optional<std::uint64_t> height;
    std::optional<std::string> altText;

    static Image decode(json::Reader& r);
};

}  // namespace restkit

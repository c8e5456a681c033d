#pragma once
// A promotional banner of a page, a collection or a show: strict, fails on its first bad member.
#include <optional>
#include <string>

#include "json/Decoder.h"

namespace restkit {

struct Banner {
    std::string largeImageHref;          ///< "large"
    std::string smallImageHref;          ///< "small"
    std::optional<std::string> altText;  ///< "altText"; missing or null: absent
    std::string linkHref;                ///< "link"

    static Banner decode(json::Reader& r) {
        Banner b;
        b.largeImageHref = r.req<std::string>("large");
        b.smallImageHref = r.req<std::string>("small");
        b.altText = r.opt<std::string>("altText");
        b.linkHref = r.req<std::string>("link");
        return b;
    }
};

}  // namespace restkit

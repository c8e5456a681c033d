#pragma once
// A notice about the product: required "id", "title" and "message", soft "status" and "link".
#include <optional>
#include <string>

#include "json/Decoder.h"
#include "rest-kit/orvio/Link/Link.h"

namespace restkit {

struct ProductAlert {
    std::string id;
    std::string title;
    std::string message;
    std::optional<std::string> status;
    std::optional<Link> link;

    static ProductAlert decode(json::Reader& r) {
        ProductAlert a;
        a.id = r.req<std::string>("id");
        a.title = r.req<std::string>("title");
        a.message = r.req<std::string>("message");
        a.status = r.soft<std::string>("status");
        a.link = r.soft<Link>("link");
        return a;
    }
};

}  // namespace restkit

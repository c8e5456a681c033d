#pragma once
// The answer of a remap lookup: a status and two hrefs. "_links" with its "deeplink" and "api" objects is
// required; "status" and the hrefs are optional texts that default to "".
#include <string>

#include "json/Decoder.h"

namespace restkit {

struct Remap {
    std::string status;
    std::string apiHref;
    std::string deeplinkHref;

    static Remap decode(json::Reader& r) {
        Remap m;
        m.status = r.opt<std::string>("status").value_or("");
        json::Reader links = r.obj("_links");
        {
            json::Reader deeplink = links.obj("deeplink");  // read before "api": its error comes first
            m.deeplinkHref = deeplink.opt<std::string>("href").value_or("");
        }
        {
            json::Reader api = links.obj("api");
            m.apiHref = api.opt<std::string>("href").value_or("");
        }
        return m;
    }
};

}  // namespace restkit

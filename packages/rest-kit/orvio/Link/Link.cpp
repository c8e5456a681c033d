#include "rest-kit/orvio/Link/Link.h"

namespace restkit {

Link Link::decode(json::Reader& r) {
    Link l;
    l.href = r.req<std::string>("href");  // read first: a link without it reads nothing else
    if (!r.ok()) return l;
    l.id = r.soft<std::string>("id");
    l.title = r.soft<std::string>("title");
    l.tags = r.soft<std::vector<std::string>>("tags", {});
    return l;
}

}  // namespace restkit

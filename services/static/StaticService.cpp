#include "services/static/StaticService.h"

#include "services/Fixtures.h"
#include "services/catalogue/Records.h"

namespace orvio::services {

std::optional<Response> StaticService::handle(const Request& request, const std::vector<std::string>& rest) {
    if (request.method != "GET" && request.method != "HEAD") return Response::empty(405);
    if (rest.size() != 1 || rest[0].size() <= 5 || rest[0].compare(rest[0].size() - 5, 5, ".json") != 0)
        return Response::empty(404);
    const std::string* text = context_.fixtures.staticFile(rest[0].substr(0, rest[0].size() - 5));
    if (!text) return Response::empty(404);
    return Response::json(200, Records::substituteText(*text, request.origin));
}

}  // namespace orvio::services

#include "services/static/StaticService.h"

#include "json/Parse.h"
#include "services/Fixtures.h"
#include "services/JsonBodies.h"

namespace orvio::services {

std::optional<Response> StaticService::handle(const Request& request, const std::vector<std::string>& rest) {
    if (request.method != "GET" && request.method != "HEAD") return Response::empty(405);
    if (rest.size() != 1 || rest[0].size() <= 5 || rest[0].compare(rest[0].size() - 5, 5, ".json") != 0)
        return Response::empty(404);
    const std::string* text = context_.fixtures.staticFile(rest[0].substr(0, rest[0].size() - 5));
    if (!text) return Response::empty(404);
    auto descriptor = json::parse(*text);  // checked when the fixtures were loaded
    if (!descriptor) return Response::empty(500);
    substitute(*descriptor, request.origin, context_.clock.now());
    return jsonResponse(*descriptor);
}

}  // namespace orvio::services

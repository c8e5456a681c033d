/*
 * Turns a hit into an ordered list of items and then into a GET request whose query carries them.
 * `request` builds on `items`, so the order and the "-" for a missing client id are decided in one
 * place.
 */
#include "collect/MeasurementHit.h"

#include "foundation/PercentEncoding.h"

namespace collect {

std::vector<std::pair<std::string, std::string>> MeasurementHit::items() const {
    std::vector<std::pair<std::string, std::string>> out{{"v", "1"},
                                                         {"an", applicationName},
                                                         {"tid", trackingId},
                                                         {"av", applicationVersion},
                                                         {"cid", clientId.value_or("-")},
                                                         {"t", hitType},
                                                         {"ua", userAgent},
                                                         {"ul", language}};
    out.insert(out.end(), parameters.begin(), parameters.end());
    return out;
}

core::Result<foundation::URLRequest, RequestError> MeasurementHit::request(const foundation::URL& endpoint) const {
    std::string query;
    for (const auto& [name, value] : items()) {
        if (!query.empty()) query += '&';
        // Encoding both parts keeps a "&" or "=" inside a value from splitting the item: "a=b"
        // becomes "a%3Db".
        query += foundation::percentEncode(name, foundation::PercentEncodeSet::Unreserved);
        query += '=';
        query += foundation::percentEncode(value, foundation::PercentEncodeSet::Unreserved);
    }
    std::string text = endpoint.absoluteString();
    // Anything appended after a "#" would belong to the fragment, not the query.
    if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    // An endpoint with its own query is extended: "?debug=1" is followed by "&v=1".
    text += endpoint.query() ? '&' : '?';
    text += query;
    auto url = foundation::URL::parse(text);
    if (!url) return tl::unexpected(RequestError{"the measurement endpoint makes no URL with this hit"});
    foundation::URLRequest request(*url);
    request.setHTTPMethod("GET");
    return request;
}

}  // namespace collect

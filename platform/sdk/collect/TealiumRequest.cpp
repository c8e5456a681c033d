/*
 * Turns a data layer into a JSON POST request, or into an error value; sending it is left to the
 * caller.
 */
#include "collect/TealiumRequest.h"

#include "foundation/Data.h"
#include "json/Serialize.h"

namespace collect {

core::Result<foundation::URLRequest, RequestError> tealiumRequest(const foundation::URL& endpoint,
                                                                  const json::Object& dataLayer) {
    // Serialized before the request is built, so a failure, such as a NaN value, returns with no
    // half-made request.
    auto body = json::serialize(json::Value(dataLayer));
    if (!body)
        return tl::unexpected(
            RequestError{"the data layer cannot be written as JSON: " + body.error().debugDescription});
    foundation::URLRequest request(endpoint);
    request.setHTTPMethod("POST");
    request.setValue("application/json", "Content-Type");
    request.setHTTPBody(foundation::dataFromText(*body));
    return request;
}

}  // namespace collect

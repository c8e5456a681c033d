/*
 * Sends JSON bodies by POST and turns an outcome into either a JSON object or an error with a
 * readable description. postJson sorts answers in a fixed order: a transport error or no response,
 * then an HTTP status of 400 or above, then a body that is not an object, and only then success.
 * The other functions send recordings without reporting an outcome, pick the session of a part and
 * supply millisecond time stamps.
 */
#include "firebase/detail/Wire.h"

#include <cmath>

#include "dispatch/Clock.h"
#include "foundation/HTTPURLResponse.h"
#include "foundation/URLRequest.h"
#include "json/Parse.h"
#include "json/Serialize.h"

namespace firebase::detail {
namespace {

foundation::URLRequest jsonRequest(const foundation::URL& url, const json::Value& body,
                                   const std::vector<std::pair<std::string, std::string>>& headers) {
    foundation::URLRequest request(url);
    request.setHTTPMethod("POST");
    request.setValue("application/json", "Content-Type");
    for (const auto& [name, value] : headers) request.setValue(value, name);
    // A body that cannot be serialized is posted as an empty object.
    request.setHTTPBody(foundation::dataFromText(json::serialize(body).value_or("{}")));
    return request;
}

foundation::ErrorPtr describedError(std::string domain, std::int64_t code, std::string description) {
    return foundation::Error::make(std::move(domain), code,
                                   {{std::string(foundation::kLocalizedDescriptionKey), std::move(description)}});
}

}  // namespace

void postJson(const std::shared_ptr<net::Session>& session, const foundation::URL& url, const json::Value& body,
              const std::vector<std::pair<std::string, std::string>>& headers, std::string what,
              JsonCompletion completion) {
    auto task = session->dataTask(
        jsonRequest(url, body, headers), [what = std::move(what), completion = std::move(completion)](
                                             const std::optional<foundation::Data>& data,
                                             const net::ResponsePtr& response, const foundation::ErrorPtr& error) {
            // The new error takes over only domain and code, giving a text that ends, for
            // instance, in (NSURLErrorDomain error -1004). With neither error nor response the
            // code is -1011.
            if (error || !response) {
                const std::string domain = error ? error->domain() : "NSURLErrorDomain";
                const std::int64_t code = error ? error->code() : -1011;
                completion(core::fail(
                    describedError(domain, code, what + " (" + domain + " error " + std::to_string(code) + ").")));
                return;
            }
            auto http = std::dynamic_pointer_cast<const foundation::HTTPURLResponse>(response);
            std::optional<json::Value> parsed;
            if (data) {
                // A parse failure is not reported yet: a status of 400 or above must win even when
                // its body is not JSON.
                if (auto p = json::parse(*data)) parsed = std::move(*p);
            }
            // A response that is not HTTP leaves http null, passes this branch and fails in the
            // check below.
            if (http && http->statusCode() >= 400) {
                std::string status;
                if (parsed) {
                    if (const auto* e = parsed->find("error")) {
                        if (const auto* s = e->find("status"); s && s->isString()) status = s->asString();
                    }
                }
                completion(core::fail(
                    describedError(std::string(kHTTPErrorDomain), http->statusCode(),
                                   what + ": the service answered with status " + std::to_string(http->statusCode()) +
                                       (status.empty() ? std::string() : " (" + status + ")") + ".")));
                return;
            }
            if (!http || !parsed || !parsed->isObject()) {
                completion(
                    core::fail(describedError("NSURLErrorDomain", -1011, what + ": the answer is not a JSON object.")));
                return;
            }
            completion(std::move(*parsed));
        });
    task->resume();
}

void postRecording(const std::shared_ptr<net::Session>& session, const foundation::URL& url, const json::Value& body) {
    session->dataTask(jsonRequest(url, body, {}))->resume();
}

namespace {
// An empty tag type per part gives ownSessionOf a different template argument for each, which is
// what keeps their sessions apart.
template <Part>
struct PartSession {};
}  // namespace

std::shared_ptr<net::Session> ownSession(Part part) {
    switch (part) {
        case Part::analytics:
            return net::ownSessionOf<PartSession<Part::analytics>>();
        case Part::crashlytics:
            return net::ownSessionOf<PartSession<Part::crashlytics>>();
        case Part::installations:
            return net::ownSessionOf<PartSession<Part::installations>>();
        case Part::remoteConfig:
            return net::ownSessionOf<PartSession<Part::remoteConfig>>();
    }
    // Reached only by a value outside the enumeration.
    return nullptr;
}

std::int64_t nowMillis() {
    // floor rounds towards the past on both sides of 1970: 1.2345 seconds give 1234, and -0.0005
    // give -1, where the cast alone would give 0.
    return static_cast<std::int64_t>(std::floor(dispatch::currentClock()->now().timeIntervalSince1970() * 1000.0));
}

}  // namespace firebase::detail

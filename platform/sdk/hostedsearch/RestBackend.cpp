/*
 * Carries searches, settings writes and click events over HTTP with JSON bodies. The backend
 * passes its configuration to the clients it makes, and a search client passes it on to each
 * index, so these objects work without referring back to their maker. Only a search has its answer
 * read: interpret turns it into a response or an error, and the Operation decides on the
 * completion queue whether the completion still runs.
 */
#include "hostedsearch/RestBackend.h"

#include "foundation/HTTPURLResponse.h"
#include "foundation/PercentEncoding.h"
#include "foundation/URLError.h"
#include "foundation/URLRequest.h"
#include "json/Parse.h"
#include "json/Serialize.h"

namespace hostedsearch {

namespace {

constexpr std::string_view kContentType = "application/json; charset=UTF-8";

// Trailing slashes are dropped because the path brings its own: a base ending in "/v//" with
// "/1/events" ends in "/v/1/events". Gives nullopt when there is no base or the joined text does
// not parse, and callers must check for that.
std::optional<foundation::URL> endpoint(const std::optional<foundation::URL>& base, std::string_view path) {
    if (!base) return std::nullopt;
    std::string text = base->absoluteString();
    while (!text.empty() && text.back() == '/') text.pop_back();
    text += path;
    return foundation::URL::parse(text);
}

foundation::URLRequest makeRequest(foundation::URL url, std::string method, const std::string& appId,
                                   const std::string& apiKey, const json::Value& body) {
    foundation::URLRequest request(std::move(url));
    request.setHTTPMethod(std::move(method));
    request.setValue(appId, "X-Algolia-Application-Id");
    request.setValue(apiKey, "X-Algolia-API-Key");
    request.setValue(std::string(kContentType), "Content-Type");
    // Bodies hold texts, booleans and integers only, which always serialise.
    request.setHTTPBody(foundation::dataFromText(json::serialize(body).value_or("{}")));
    return request;
}

struct Outcome {
    std::optional<json::Value> response;
    foundation::ErrorPtr error;
};

// Fills exactly one of response and error. The checks run from the outside in: transport error,
// then a missing or non-HTTP response, then the status, then the shape of the body.
Outcome interpret(const std::optional<foundation::Data>& data, const net::ResponsePtr& response,
                  const foundation::ErrorPtr& error, const foundation::URL& url) {
    if (error) return {std::nullopt, error};
    auto http = std::dynamic_pointer_cast<const foundation::HTTPURLResponse>(response);
    if (!http) return {std::nullopt, foundation::makeURLError(foundation::URLErrorCode::BadServerResponse, url)};
    std::string_view bodyText;
    // Backs the view above, so it has to live outside the if block, until parsing is done.
    std::string storage;
    if (data) {
        storage.assign(data->begin(), data->end());
        bodyText = storage;
    }
    // Parsed before the status is checked because an error body may hold a message. A 404 with
    // {"message": "no index"} gives code 404 and the text "no index"; a body that does not parse
    // keeps the general sentence.
    auto parsed = json::parse(bodyText);
    if (http->statusCode() >= 400) {
        std::string message = "The search service answered with status " + std::to_string(http->statusCode()) + ".";
        if (parsed) {
            if (const json::Value* m = parsed->find("message"); m && m->isString()) message = m->asString();
        }
        return {std::nullopt, foundation::Error::make(std::string(kHTTPErrorDomain), http->statusCode(),
                                                      {{std::string(foundation::kLocalizedDescriptionKey), message}})};
    }
    // Valid JSON is not enough: an array or a bare number is refused here too, so a response
    // handed to a completion is an object.
    if (!parsed || !parsed->isObject()) {
        return {std::nullopt, foundation::makeURLError(foundation::URLErrorCode::BadServerResponse, url,
                                                       {{std::string(foundation::kDebugDescriptionKey),
                                                         std::string("the answer is not a JSON object")}})};
    }
    return {std::move(*parsed), nullptr};
}

class RestIndex final : public Index {
public:
    RestIndex(std::string name, std::string appId, std::string apiKey, Configuration configuration)
        : name_(std::move(name)),
          appId_(std::move(appId)),
          apiKey_(std::move(apiKey)),
          configuration_(std::move(configuration)) {}

    const std::string& name() const override { return name_; }

    OperationPtr search(const Query& query, SearchCompletion completion) override {
        auto operation = std::make_shared<Operation>();
        dispatch::Queue queue = configuration_.completionQueue.value_or(dispatch::Queue::main());
        auto url = endpoint(configuration_.searchBaseUrl, "/1/indexes/" + encodedName() + "/query");
        if (!url) {
            // The failure is reported through the queue rather than inside this call, so the
            // caller gets the operation first and can still cancel it.
            queue.async([operation, completion = std::move(completion)] {
                if (operation->beginDelivery())
                    completion(std::nullopt, foundation::makeURLError(foundation::URLErrorCode::BadURL));
            });
            return operation;
        }
        // The parameters travel as one encoded string inside a JSON object, such as {"params":
        // "query=harbour&page=0"}. Encoding them here also fixes their values for this search.
        auto request = makeRequest(*url, "POST", appId_, apiKey_, json::Object{{"params", query.encodedParameters()}});
        auto task = session()->dataTask(
            std::move(request), [operation, queue, url = *url, completion = std::move(completion)](
                                    const std::optional<foundation::Data>& data, const net::ResponsePtr& response,
                                    const foundation::ErrorPtr& error) {
                auto outcome = interpret(data, response, error, url);
                // The answer is interpreted in the session's callback, and only delivery moves to
                // the completion queue. beginDelivery is asked there, at the last moment, so a
                // cancel made while this block was waiting still wins. It also drops the error
                // that a cancelled transfer may report.
                queue.async([operation, completion, outcome = std::move(outcome)] {
                    if (operation->beginDelivery()) completion(outcome.response, outcome.error);
                });
            });
        // The task's handler holds the operation, so a strong pointer to the task here could keep
        // both alive in a cycle.
        operation->setCancelAction([weak = std::weak_ptr<net::Task>(task)] {
            if (auto t = weak.lock()) t->cancel();
        });
        // Started only after the cancel action is set. Otherwise a quick answer could finish the
        // operation first, and the action would then be stored on it with nothing left to clear
        // it.
        task->resume();
        return operation;
    }

    void setSettings(const json::Value& settings) override {
        auto url = endpoint(configuration_.searchBaseUrl, "/1/indexes/" + encodedName() + "/settings");
        if (!url) return;
        // No handler is passed, so a failed write goes unnoticed here, just as a missing address
        // does above.
        session()->dataTask(makeRequest(*url, "PUT", appId_, apiKey_, settings))->resume();
    }

private:
    // Encoded for use as a single path segment, so reserved characters in a name do not alter the
    // path around it.
    std::string encodedName() const {
        return foundation::percentEncode(name_, foundation::PercentEncodeSet::PathSegment);
    }
    std::shared_ptr<net::Session> session() const {
        return configuration_.session ? configuration_.session : RestBackend::searchSession();
    }

    std::string name_;
    std::string appId_;
    std::string apiKey_;
    Configuration configuration_;
};

class RestSearchClient final : public SearchClient {
public:
    RestSearchClient(std::string appId, std::string apiKey, Configuration configuration)
        : appId_(std::move(appId)), apiKey_(std::move(apiKey)), configuration_(std::move(configuration)) {}

    const std::string& appId() const override { return appId_; }
    // Each call makes a new index object with its own copies, so it stays usable after the client
    // is gone.
    std::shared_ptr<Index> index(const std::string& name) override {
        return std::make_shared<RestIndex>(name, appId_, apiKey_, configuration_);
    }

private:
    std::string appId_;
    std::string apiKey_;
    Configuration configuration_;
};

class RestInsights final : public Insights {
public:
    RestInsights(std::string appId, std::string apiKey, std::optional<std::string> userToken,
                 Configuration configuration)
        : Insights(std::move(appId), std::move(userToken)),
          apiKey_(std::move(apiKey)),
          configuration_(std::move(configuration)) {}

protected:
    // Wraps the one event in an "events" array. The application id is not part of the body; it
    // goes into a request header, taken from the instance. Object ids and positions are sent as
    // two separate lists in the order given, and their lengths are not compared.
    void send(ClickEvent event) override {
        auto url = endpoint(configuration_.insightsBaseUrl, "/1/events");
        if (!url) return;
        json::Array objectIds, positions;
        for (auto& id : event.objectIds) objectIds.emplace_back(id);
        for (auto p : event.positions) positions.emplace_back(p);
        json::Object wire{{"eventType", "click"},
                          {"eventName", event.eventName},
                          {"index", event.indexName},
                          {"objectIDs", std::move(objectIds)},
                          {"positions", std::move(positions)},
                          {"queryID", event.queryId},
                          {"userToken", event.userToken},
                          {"timestamp", event.timestampMs}};
        json::Value body = json::Object{{"events", json::Array{json::Value(std::move(wire))}}};
        auto session = configuration_.session ? configuration_.session : RestBackend::insightsSession();
        session->dataTask(makeRequest(*url, "POST", appId(), apiKey_, body))->resume();
    }

private:
    std::string apiKey_;
    Configuration configuration_;
};

}  // namespace

std::shared_ptr<RestBackend> RestBackend::make(Configuration configuration) {
    return std::make_shared<RestBackend>(std::move(configuration));
}

// One each, the queries' and settings' the search client's, the clicks' the insights'.
std::shared_ptr<net::Session> RestBackend::searchSession() {
    return net::ownSessionOf<RestSearchClient>();
}

std::shared_ptr<net::Session> RestBackend::insightsSession() {
    return net::ownSessionOf<RestInsights>();
}

std::shared_ptr<SearchClient> RestBackend::makeClient(const std::string& appId, const std::string& apiKey) {
    return std::make_shared<RestSearchClient>(appId, apiKey, configuration_);
}

// A missing token is passed on as it is, because the Insights constructor replaces it with an
// anonymous one.
std::shared_ptr<Insights> RestBackend::makeInsights(const std::string& appId, const std::string& apiKey,
                                                    std::optional<std::string> userToken) {
    return std::make_shared<RestInsights>(appId, apiKey, std::move(userToken), configuration_);
}

}  // namespace hostedsearch

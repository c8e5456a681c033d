#include "services/collectors/CollectorService.h"

#include <array>
#include <set>

#include "json/Parse.h"
#include "services/collectors/TrackerPayload.h"

namespace orvio::services {

namespace {

/// The 35-byte transparent GIF the measurement collector answers with.
const std::string& pixel() {
    static const std::string gif = [] {
        static constexpr std::array<unsigned char, 35> bytes{
            'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01, 0x00, 0x80, 0xff, 0x00, 0xff, 0xff, 0xff, 0x00, 0x00,
            0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
        return std::string(bytes.begin(), bytes.end());
    }();
    return gif;
}

const std::string* text(const json::Value& object, std::string_view key) {
    const json::Value* value = object.find(key);
    return value && value->isString() ? &value->asString() : nullptr;
}

}  // namespace

std::optional<Response> CollectorService::handle(const Request& request, const std::vector<std::string>& rest) {
    const std::string& first = request.segments.front();
    if (first == "tracker") {
        if (request.method != "POST" || rest != std::vector<std::string>{"com.snowplowanalytics.snowplow", "tp2"})
            return std::nullopt;
        return tracker(request);
    }
    if (first == "tealium") {
        if (request.method != "POST" || rest != std::vector<std::string>{"event"}) return std::nullopt;
        return tealium(request);
    }
    if (first == "ga") {
        if (request.method != "GET" || rest != std::vector<std::string>{"collect"}) return std::nullopt;
        return ga(request);
    }
    if (first == "sdk" && request.segments.size() >= 2 && rest.empty() && request.method == "POST")
        return sdk(request, request.segments[1]);
    return std::nullopt;
}

void CollectorService::record(const Request& request, const std::string& collector, std::vector<std::string> problems,
                              std::optional<std::string> body) {
    Hit hit;
    hit.collector = collector;
    hit.receivedAt = request.receivedAt;
    hit.method = request.method;
    hit.path = request.path;
    hit.query = request.query;
    hit.headers = request.headers;
    hit.body = body ? std::move(*body) : request.body;
    hit.accepted = problems.empty();
    hit.problems = std::move(problems);
    context_.hits.record(std::move(hit));
}

Response CollectorService::tracker(const Request& request) {
    TrackerPayload payload = TrackerPayload::read(request.body);
    record(request, "tracker", std::move(payload.problems), std::move(payload.unpacked));
    return Response::text(200, "text/plain; charset=utf-8", "ok");
}

Response CollectorService::tealium(const Request& request) {
    std::vector<std::string> problems;
    auto body = json::parse(request.body);
    if (!body || !body->isObject()) {
        problems.push_back("the body is not a JSON object");
    } else {
        const std::string* event = text(*body, "tealium_event");
        if (!event || event->empty()) problems.push_back("no tealium_event");
        static constexpr std::array<std::pair<const char*, const char*>, 3> identities{
            {{"tealium_account", "tealiumAccount"},
             {"tealium_profile", "tealiumProfile"},
             {"tealium_datasource", "tealiumDataSourceKey"}}};
        for (const auto& [key, setting] : identities) {
            const std::string* value = text(*body, key);
            // Identities are compared, never shown.
            if (!value || *value != context_.settings.value(setting))
                problems.push_back(std::string(key) + " unlike the settings");
        }
        for (const auto& member : body->asObject()) {
            const json::Value& v = member.value;
            bool flat = v.isString() || v.isNumber();
            if (v.isArray()) {
                flat = true;
                for (const auto& item : v.asArray()) flat = flat && item.isString();
            }
            if (!flat) problems.push_back(member.key + " is not a text, a number or a list of texts");
        }
    }
    record(request, "tealium", std::move(problems));
    return Response::empty(204);
}

Response CollectorService::ga(const Request& request) {
    static const std::array<const char*, 8> fixed{"v", "an", "tid", "av", "cid", "t", "ua", "ul"};
    std::vector<std::string> problems;
    bool inOrder = request.query.size() >= fixed.size();
    for (std::size_t i = 0; inOrder && i < fixed.size(); ++i) inOrder = request.query[i].name == fixed[i];
    if (!inOrder) problems.push_back("the first items are not v, an, tid, av, cid, t, ua, ul in this order");
    auto v = request.queryValue("v");
    if (v != "1") problems.push_back("v is not 1");
    auto tid = request.queryValue("tid");
    if (!tid || *tid != context_.settings.value("gaTrackingId")) problems.push_back("tid unlike the settings");
    auto cid = request.queryValue("cid");
    if (!cid || cid->empty()) problems.push_back("no cid");
    auto t = request.queryValue("t");
    if (!t || t->empty()) problems.push_back("no t");
    record(request, "ga", std::move(problems));
    Response response = Response::text(200, "image/gif", pixel());
    response.headers.emplace_back("Cache-Control", "no-cache, no-store, must-revalidate");
    return response;
}

Response CollectorService::sdk(const Request& request, const std::string& name) {
    static const std::set<std::string> youboraCalls{"options", "adapterAttached", "event", "adapterRemoved"};
    static const std::set<std::string> youboraEvents{"start",   "join",        "pause",     "resume", "seekBegin",
                                                     "seekEnd", "bufferBegin", "bufferEnd", "stop",   "error"};
    static const std::set<std::string> oztamCalls{"startSession",   "beginPlayback", "adBegin",      "adComplete",
                                                  "complete",       "seekBegin",     "seekComplete", "haltProgress",
                                                  "resumeProgress", "stop"};
    std::vector<std::string> problems;
    auto body = json::parse(request.body);
    if (!body || !body->isObject()) {
        problems.push_back("the body is not a JSON object");
    } else {
        const json::Value* timestamp = body->find("timestampMs");
        if (!timestamp || !timestamp->isNumber()) problems.push_back("no timestampMs");
        const std::string* call = text(*body, "call");
        const bool youbora = name == "youbora";
        if (!call || !(youbora ? youboraCalls : oztamCalls).count(*call)) problems.push_back("unknown call");
        if (youbora) {
            if (call && *call == "event") {
                const std::string* event = text(*body, "event");
                if (!event || !youboraEvents.count(*event)) problems.push_back("unknown event");
            }
            const std::string expected = context_.settings.value("youboraAccountCode");
            const std::string* code = text(*body, "accountCode");
            if (!expected.empty() && (!code || *code != expected))
                problems.push_back("accountCode unlike the settings");
        } else {
            if (const json::Value* type = body->find("mediaType")) {
                if (!type->isString() || (type->asString() != "vod" && type->asString() != "live"))
                    problems.push_back("mediaType is neither vod nor live");
            }
            const std::string expected = context_.settings.value("oztamPublisherId");
            const std::string* publisher = text(*body, "publisherId");
            if (!expected.empty() && (!publisher || *publisher != expected))
                problems.push_back("publisherId unlike the settings");
        }
    }
    record(request, name, std::move(problems));
    return Response::empty(204);
}

}  // namespace orvio::services

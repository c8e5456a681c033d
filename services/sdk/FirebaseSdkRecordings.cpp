#include "services/sdk/FirebaseSdkRecordings.h"

#include "json/Parse.h"
#include "services/HitStore.h"

namespace orvio::services {

std::vector<std::string> FirebaseSdkRecordings::problems(const std::string& collector, const std::string& body) {
    auto parsed = json::parse(body);
    if (!parsed || !parsed->isObject()) return {"the body is not a JSON object"};
    const json::Value& v = *parsed;
    std::vector<std::string> out;
    auto text = [&](const char* key, bool nonEmpty) {
        const json::Value* m = v.find(key);
        if (!m || !m->isString() || (nonEmpty && m->asString().empty())) {
            out.push_back(std::string(key) + (nonEmpty ? " must be non-empty text" : " must be text"));
        }
    };
    const json::Value* timestamp = v.find("timestampMs");
    if (!timestamp || !timestamp->isInteger()) out.push_back("timestampMs must be an integer");
    if (collector == "firebase-analytics") {
        text("appInstanceId", false);
        text("name", true);
        const json::Value* params = v.find("params");
        bool textsOnly = params && params->isObject();
        if (textsOnly) {
            for (const auto& member : params->asObject()) textsOnly = textsOnly && member.value.isString();
        }
        if (!textsOnly) out.push_back("params must be an object of texts");
    } else {
        if (const json::Value* kind = v.find("kind"); !kind || *kind != json::Value("nonFatal")) {
            out.push_back("kind must be \"nonFatal\"");
        }
        text("domain", true);
        if (const json::Value* code = v.find("code"); !code || !code->isInteger())
            out.push_back("code must be an integer");
        if (const json::Value* info = v.find("userInfo"); !info || !info->isObject()) {
            out.push_back("userInfo must be an object");
        }
    }
    return out;
}

std::optional<Response> FirebaseSdkRecordings::handle(const Request& request, const std::vector<std::string>& rest) {
    if (!rest.empty() || request.segments.size() != 2) return std::nullopt;
    if (request.method != "POST") return Response::empty(405);
    const std::string& collector = request.segments[1];
    Hit hit;
    hit.collector = collector;
    hit.receivedAt = request.receivedAt;
    hit.method = request.method;
    hit.path = request.path;
    hit.query = request.query;
    hit.headers = request.headers;
    hit.body = request.body;
    hit.problems = problems(collector, request.body);
    hit.accepted = hit.problems.empty();
    context_.hits.record(std::move(hit));
    return Response::empty(204);
}

}  // namespace orvio::services

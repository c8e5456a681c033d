#include "services/recs/RecommendationsService.h"

#include "json/Parse.h"
#include "services/Fixtures.h"
#include "services/JsonBodies.h"

namespace orvio::services {

namespace {

constexpr const char* kRecsFile = "recommendations.json";

Response invalidKey() {
    return jsonResponse(json::Object{{"message", "invalid api key"}}, 401);
}
Response recsBadRequest(std::string message) {
    return jsonResponse(json::Object{{"message", std::move(message)}}, 400);
}

/// Every "apikey" item must carry the configured key, and there must be one. No configured key: nothing passes.
bool keyAccepted(const Request& request, const std::string& expected) {
    bool seen = false;
    for (const auto& item : request.query) {
        if (item.name != "apikey") continue;
        if (expected.empty() || item.value.value_or("") != expected) return false;
        seen = true;
    }
    return seen;
}

std::optional<std::int64_t> limitOf(const json::Value& body) {
    const json::Value* limit = body.find("limit");
    if (limit == nullptr) return std::nullopt;
    auto n = integerOf(*limit);
    if (!n || *n < 0) return std::nullopt;
    return n;
}

/// "orvio:show:1001" → "orvio://program/1001": V2 addresses shows as programs.
std::string v2Reference(const std::string& rid) {
    const auto first = rid.find(':');
    const auto second = first == std::string::npos ? std::string::npos : rid.find(':', first + 1);
    if (second == std::string::npos) return rid;
    std::string type = rid.substr(first + 1, second - first - 1);
    if (type == "show") type = "program";
    return rid.substr(0, first) + "://" + type + "/" + rid.substr(second + 1);
}

json::Value answer(const std::string& moduleId, const RecommendationsService::Module& m, std::int64_t limit, bool v2) {
    json::Array items;
    for (const auto& item : m.recommendations) {
        if (static_cast<std::int64_t>(items.size()) >= limit) break;
        items.emplace_back(json::Object{{"rid", v2 ? v2Reference(item.rid) : item.rid}, {"recipeid", item.recipeid}});
    }
    return json::Object{
        {"moduleid", moduleId}, {"variantid", m.variantid}, {"label", m.label}, {"recommendations", std::move(items)}};
}

}  // namespace

RecommendationsService::RecommendationsService(const ServiceContext& context) : context_(context) {
    auto document = Fixtures::readJson(context.fixtures.directory() / kRecsFile);
    if (!document) {
        loadError_ = document.error();
        return;
    }
    auto loaded = load(*document);
    if (!loaded) {
        loadError_ = std::string(kRecsFile) + ": " + loaded.error();
        return;
    }
    modules_ = std::move(*loaded);
}

core::Result<std::map<std::string, RecommendationsService::Module>, std::string> RecommendationsService::load(
    const json::Value& document) {
    const json::Value* modules = document.find("modules");
    if (modules == nullptr || !modules->isObject()) return core::fail(std::string("modules: not an object"));
    std::map<std::string, Module> out;
    for (const auto& [id, entry] : modules->asObject()) {
        const std::string where = "modules." + id;
        Module m;
        const std::string* variant = textMember(entry, "variantid");
        const std::string* label = textMember(entry, "label");
        const json::Value* list = entry.find("recommendations");
        if (!variant || !label || !list || !list->isArray())
            return core::fail(where + ": needs variantid, label and recommendations");
        m.variantid = *variant;
        m.label = *label;
        for (const auto& element : list->asArray()) {
            const std::string* rid = textMember(element, "rid");
            const std::string* recipe = textMember(element, "recipeid");
            if (!rid || !recipe) return core::fail(where + ".recommendations: each needs rid and recipeid");
            m.recommendations.push_back(Item{*rid, *recipe});
        }
        out.emplace(id, std::move(m));
    }
    return out;
}

const RecommendationsService::Module* RecommendationsService::module(const std::string& id) const {
    auto it = modules_.find(id);
    return it == modules_.end() ? nullptr : &it->second;
}

std::optional<Response> RecommendationsService::handle(const Request& request, const std::vector<std::string>& rest) {
    if (loadError_) return jsonResponse(json::Object{{"message", *loadError_}}, 500);
    // api/v3/recommendation/{id}, api/v3/recommendation/legacy/{id}, api/v2/recommendations/{id}
    if (rest.size() < 4 || rest[0] != "api") return std::nullopt;
    const bool isV3 = rest[1] == "v3" && rest[2] == "recommendation" &&
                      (rest.size() == 4 || (rest.size() == 5 && rest[3] == "legacy"));
    const bool isV2 = rest[1] == "v2" && rest[2] == "recommendations" && rest.size() == 4;
    if (!isV3 && !isV2) return std::nullopt;
    if (!keyAccepted(request, context_.settings.value("recommendationsApiKey"))) return invalidKey();
    const std::string& moduleId = rest.back();
    return isV3 ? v3(request, moduleId) : v2(request, moduleId);
}

Response RecommendationsService::v3(const Request& request, const std::string& moduleId) const {
    if (request.method != "POST") return Response::empty(405);
    const Module* m = module(moduleId);
    if (m == nullptr) return notFound();
    auto body = json::parse(request.body);
    if (!body || !body->isObject()) return recsBadRequest("body is not a JSON object");
    auto limit = limitOf(*body);
    if (!limit) return recsBadRequest("limit is required");
    const std::string* userId = textMember(*body, "user_id");
    if (userId == nullptr) return recsBadRequest("user_id is required");
    const std::string* userType = textMember(*body, "user_type");
    if (userType == nullptr || (*userType != "account_id" && *userType != "sub_profile_id" && *userType != "user_id"))
        return recsBadRequest("user_type must be account_id, sub_profile_id or user_id");
    return jsonResponse(answer(moduleId, *m, *limit, false));
}

Response RecommendationsService::v2(const Request& request, const std::string& moduleId) const {
    const Module* m = module(moduleId);
    if (m == nullptr) return notFound();
    auto body = json::parse(request.body);
    if (!body || !body->isObject()) return recsBadRequest("body is not a JSON object");
    auto limit = limitOf(*body);
    if (!limit) return recsBadRequest("limit is required");
    return jsonResponse(answer(moduleId, *m, *limit, true));
}

}  // namespace orvio::services

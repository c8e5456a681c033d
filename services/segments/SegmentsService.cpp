#include "services/segments/SegmentsService.h"

#include "json/Parse.h"
#include "services/Fixtures.h"
#include "services/JsonBodies.h"

namespace orvio::services {

namespace {

constexpr const char* kSegmentsFile = "segments.json";

}  // namespace

SegmentsService::SegmentsService(const ServiceContext& context) : context_(context) {
    auto document = Fixtures::readJson(context.fixtures.directory() / kSegmentsFile);
    if (!document) {
        loadError_ = document.error();
        return;
    }
    auto loaded = load(*document);
    if (!loaded) {
        loadError_ = std::string(kSegmentsFile) + ": " + loaded.error();
        return;
    }
    table_ = std::move(*loaded);
}

core::Result<SegmentsService::Table, std::string> SegmentsService::load(const json::Value& document) {
    const json::Value* profiles = document.find("profiles");
    const json::Value* tokens = document.find("accessTokens");
    if (profiles == nullptr || !profiles->isObject()) return core::fail(std::string("profiles: not an object"));
    if (tokens == nullptr || !tokens->isObject()) return core::fail(std::string("accessTokens: not an object"));
    Table table;
    for (const auto& [uid, entry] : profiles->asObject()) {
        const std::string* account = textMember(entry, "account");
        const json::Value* audiences = entry.find("audiences");
        const json::Value* badges = entry.find("badges");
        if (!account || !audiences || !audiences->isArray() || !badges || !badges->isArray())
            return core::fail("profiles." + uid + ": needs account, audiences and badges");
        table.profiles.emplace(uid, Profile{*account, audiences->asArray(), badges->asArray()});
    }
    for (const auto& [token, account] : tokens->asObject()) {
        if (!account.isString()) return core::fail("accessTokens." + token + ": not a text");
        table.accessTokens.emplace(token, account.asString());
    }
    return table;
}

std::optional<Response> SegmentsService::handle(const Request& request, const std::vector<std::string>& rest) {
    if (loadError_) return messageResponse(500, *loadError_);
    // api/v1/{provider}/segments: any identity provider is accepted (and recorded with the request).
    if (rest.size() != 4 || rest[0] != "api" || rest[1] != "v1" || rest[3] != "segments") return std::nullopt;
    if (request.method != "POST") return Response::empty(405);

    const std::string expectedKey = context_.settings.value("segmentsApiKey");
    const auto key = request.header("x-api-key");
    if (expectedKey.empty() || !key || *key != expectedKey) return messageResponse(403, "Forbidden");

    // The fixtures' tokens, or a live access token of the user-data service.
    const auto token = request.bearerToken();
    std::optional<std::string> tokenAccount;
    if (token) {
        if (auto fixed = table_.accessTokens.find(*token); fixed != table_.accessTokens.end())
            tokenAccount = fixed->second;
        else
            tokenAccount = context_.userData.accountOfToken(*token, context_.clock.now());
    }
    if (!tokenAccount) return messageResponse(401, "Unauthorized");

    auto body = json::parse(request.body);
    const std::string* uid = body ? textMember(*body, "sub_profile_id") : nullptr;
    if (uid == nullptr) return messageResponse(400, "sub_profile_id is required");
    auto profile = table_.profiles.find(*uid);
    if (profile == table_.profiles.end()) {
        // A profile the user-data service keeps but the segment fixtures do not list: in no audience yet.
        const auto owner = context_.userData.accountOfProfile(*uid);
        if (!owner) return messageResponse(404, "Unknown profile");
        if (*owner != *tokenAccount) return messageResponse(401, "Unauthorized");
        return jsonResponse(
            json::Object{{"active_audiences", json::Array{}}, {"active_badges", json::Array{}}, {"user_id", *owner}});
    }
    // A token of another account family does not reach this profile.
    if (profile->second.account != *tokenAccount) return messageResponse(401, "Unauthorized");

    return jsonResponse(json::Object{{"active_audiences", profile->second.audiences},
                                     {"active_badges", profile->second.badges},
                                     {"user_id", profile->second.account}});
}

}  // namespace orvio::services

#include "services/firebase/FirebaseService.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/Hash.h"
#include "json/Parse.h"
#include "services/Fixtures.h"
#include "services/JsonBodies.h"

namespace orvio::services {
namespace {

constexpr const char* kFixtureFile = "remote-config.json";

Response googleError(int code, const char* status, const std::string& message) {
    return jsonResponse(json::Object{{"error", json::Object{{"code", code}, {"status", status}, {"message", message}}}},
                        code);
}

std::optional<json::Object> bodyObject(const Request& request) {
    auto body = json::parse(request.body);
    if (!body || !body->isObject()) return std::nullopt;
    return body->asObject();
}

}  // namespace

core::Result<FirebaseService::Template, std::string> FirebaseService::load(const json::Value& document) {
    if (!document.isObject()) return core::fail(std::string("the document is not an object"));
    Template out;
    if (const json::Value* version = document.find("templateVersion")) {
        if (!version->isString()) return core::fail(std::string("templateVersion: not text"));
        out.version = version->asString();
    }
    const json::Value* entries = document.find("entries");
    if (!entries || !entries->isObject()) return core::fail(std::string("entries: missing or not an object"));
    for (const auto& member : entries->asObject()) {
        if (!member.value.isString()) return core::fail("entries." + member.key + ": not text");
        out.entries.appendUnchecked(member.key, member.value);
    }
    return out;
}

FirebaseService::FirebaseService(const ServiceContext& context) : context_(context) {
    // The overrides are kept with --persist; installations and their tokens are not (the app registers again).
    context_.state.addSection(
        {"remoteConfig",
         [this] {
             std::lock_guard lock(mutex_);
             return json::Value(json::Object{{"overrides", overrides_},
                                             {"overrideVersions", static_cast<std::int64_t>(overrideVersions_)}});
         },
         [this](const json::Value& section) { return restoreOverrides(section); }});
    const auto file = context_.fixtures.directory() / kFixtureFile;
    std::ifstream in(file, std::ios::binary);
    if (!in) return;  // no fixture: nothing is served ("NO_TEMPLATE")
    std::stringstream text;
    text << in.rdbuf();
    auto document = json::parse(text.str());
    if (!document) {
        loadError_ = std::string(kFixtureFile) + ": " + document.error().describe();
        return;
    }
    auto loaded = load(*document);
    if (!loaded) {
        loadError_ = std::string(kFixtureFile) + ": " + loaded.error();
        return;
    }
    template_ = std::move(*loaded);
}

core::Result<core::Void, std::string> FirebaseService::restoreOverrides(const json::Value& section) {
    const json::Value* overrides = section.find("overrides");
    const json::Value* versions = section.find("overrideVersions");
    if (!overrides || !overrides->isObject()) return core::fail(std::string("overrides: missing or not an object"));
    if (!versions || !versions->isInteger() || versions->asInt64() < 0)
        return core::fail(std::string("overrideVersions: missing or not a count"));
    for (const auto& member : overrides->asObject()) {
        if (!member.value.isString()) return core::fail("overrides." + member.key + ": not text");
    }
    std::lock_guard lock(mutex_);
    overrides_ = overrides->asObject();
    overrideVersions_ = static_cast<std::uint64_t>(versions->asInt64());
    return core::Void{};
}

void FirebaseService::reset() {
    std::lock_guard lock(mutex_);
    overrides_ = json::Object{};
    overrideVersions_ = 0;
    counter_ = 0;
    installations_.clear();
    tokens_.clear();
}

std::optional<Response> FirebaseService::handle(const Request& request, const std::vector<std::string>& rest) {
    if (request.segments.front() == "_control") {
        if (!rest.empty()) return std::nullopt;
        return control(request);
    }
    // v1 / projects / {project} / …
    if (rest.size() < 4 || rest[0] != "v1" || rest[1] != "projects") return std::nullopt;
    const std::string& project = rest[2];
    const bool isFetch = rest.size() == 5 && rest[3] == "namespaces" && rest[4] == "firebase:fetch";
    const bool isRegister = rest.size() == 4 && rest[3] == "installations";
    const bool isGenerate = rest.size() == 6 && rest[3] == "installations" && rest[5] == "authTokens:generate";
    if (!isFetch && !isRegister && !isGenerate) return std::nullopt;
    if (request.method != "POST") return Response::empty(405);
    if (isFetch) {
        if (auto refused = checkKeyAndProject(request, project)) return *refused;
        return fetch(request);
    }
    const std::string expectedProject = context_.settings.value("firebaseProjectId");
    if (expectedProject.empty() || project != expectedProject) {
        return googleError(400, "INVALID_ARGUMENT", "unknown project");
    }
    return isRegister ? registerInstallation(request) : generateToken(request, rest[4]);
}

std::optional<Response> FirebaseService::checkKeyAndProject(const Request& request, const std::string& project) const {
    const std::string expectedProject = context_.settings.value("firebaseProjectId");
    const std::string expectedKey = context_.settings.value("firebaseApiKey");
    const auto key = request.queryValue("key");
    if (expectedProject.empty() || expectedKey.empty() || project != expectedProject || !key || *key != expectedKey) {
        return googleError(400, "INVALID_ARGUMENT", "the project or the API key is not valid");
    }
    return std::nullopt;
}

json::Object FirebaseService::servedLocked() const {
    json::Object served = template_.entries;
    for (const auto& member : overrides_) served.set(member.key, member.value);
    return served;
}

Response FirebaseService::fetch(const Request& request) {
    if (loadError_) return googleError(500, "INTERNAL", *loadError_);
    if (!bodyObject(request)) return googleError(400, "INVALID_ARGUMENT", "the body must be a JSON object");
    std::lock_guard lock(mutex_);
    if (auto token = request.header("X-Goog-Firebase-Installations-Auth")) {
        auto it = tokens_.find(*token);
        if (it == tokens_.end() || it->second.expiresAt <= request.receivedAt) {
            return googleError(401, "UNAUTHENTICATED", "the installation token is not valid");
        }
    }
    json::Object served = servedLocked();
    if (served.empty()) return jsonResponse(json::Object{{"state", "NO_TEMPLATE"}});
    std::string version = template_.version;
    if (overrideVersions_ > 0) {
        std::int64_t base = 0;
        if (std::sscanf(template_.version.c_str(), "%" SCNd64, &base) == 1) {
            version = std::to_string(base + static_cast<std::int64_t>(overrideVersions_));
        } else {
            version += "." + std::to_string(overrideVersions_);
        }
    }
    return jsonResponse(
        json::Object{{"entries", std::move(served)}, {"state", "UPDATE"}, {"templateVersion", version}});
}

std::string FirebaseService::newSecretLocked(const char* prefix) {
    const std::uint64_t seed = context_.fixtures.settings().seed;
    ++counter_;
    char text[40];
    std::snprintf(text, sizeof text, "%016" PRIx64 "%016" PRIx64, core::splitmix64(seed ^ core::splitmix64(counter_)),
                  core::splitmix64(counter_ + seed));
    return std::string(prefix) + text;
}

Response FirebaseService::registerInstallation(const Request& request) {
    auto body = bodyObject(request);
    const json::Value* fid = body ? body->find("fid") : nullptr;
    const json::Value* appId = body ? body->find("appId") : nullptr;
    const json::Value* authVersion = body ? body->find("authVersion") : nullptr;
    if (!fid || !fid->isString() || fid->asString().empty() || fid->asString().size() > 64 || !appId ||
        !appId->isString() || !authVersion || *authVersion != json::Value("FIS_v2")) {
        return googleError(400, "INVALID_ARGUMENT", "fid, appId and authVersion \"FIS_v2\" are required");
    }
    std::lock_guard lock(mutex_);
    const std::string id = fid->asString();
    Installation installation{newSecretLocked("rt.")};
    const std::string token = newSecretLocked("fis.");
    tokens_[token] = Token{id, request.receivedAt + kTokenLifetimeSeconds};
    installations_[id] = installation;
    const std::string project = request.segments.size() > 3 ? request.segments[3] : std::string();
    return jsonResponse(json::Object{
        {"name", "projects/" + project + "/installations/" + id},
        {"fid", id},
        {"refreshToken", installation.refreshToken},
        {"authToken", json::Object{{"token", token}, {"expiresIn", "604800s"}}},
    });
}

Response FirebaseService::generateToken(const Request& request, const std::string& fid) {
    std::lock_guard lock(mutex_);
    auto it = installations_.find(fid);
    if (it == installations_.end()) return googleError(404, "NOT_FOUND", "unknown installation");
    const auto authorization = request.header("Authorization");
    if (!authorization || *authorization != "FIS_v2 " + it->second.refreshToken) {
        return googleError(401, "UNAUTHENTICATED", "the refresh token is not valid");
    }
    const std::string token = newSecretLocked("fis.");
    tokens_[token] = Token{fid, request.receivedAt + kTokenLifetimeSeconds};
    return jsonResponse(json::Object{{"token", token}, {"expiresIn", "604800s"}});
}

Response FirebaseService::control(const Request& request) {
    if (request.method == "GET") {
        std::lock_guard lock(mutex_);
        return jsonResponse(json::Object{{"entries", servedLocked()}, {"overrides", overrides_}});
    }
    if (request.method == "DELETE") {
        {
            std::lock_guard lock(mutex_);
            overrides_ = json::Object{};
            overrideVersions_ = 0;
        }
        context_.state.changed();
        return Response::empty(204);
    }
    if (request.method != "PUT") return Response::empty(405);
    auto body = bodyObject(request);
    const json::Value* entries = body ? body->find("entries") : nullptr;
    if (!entries || !entries->isObject()) {
        return jsonResponse(json::Object{{"error", "the body must be {\"entries\":{key: text}}"}}, 400);
    }
    for (const auto& member : entries->asObject()) {
        if (!member.value.isString()) {
            return jsonResponse(json::Object{{"error", "entries." + member.key + " must be text"}}, 400);
        }
    }
    json::Object answer;
    {
        std::lock_guard lock(mutex_);
        for (const auto& member : entries->asObject()) overrides_.set(member.key, member.value);
        ++overrideVersions_;
        answer = json::Object{{"entries", servedLocked()}, {"overrides", overrides_}};
    }
    context_.state.changed();
    return jsonResponse(std::move(answer));
}

}  // namespace orvio::services

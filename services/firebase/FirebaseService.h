#pragma once
// Remote configuration and installations under /firebase, in the REST form of the app's Firebase SDK:
//   POST /firebase/v1/projects/{project}/namespaces/firebase:fetch?key={key}
//        → {"entries":{key: text},"state":"UPDATE","templateVersion"}, or {"state":"NO_TEMPLATE"} with nothing
//   POST /firebase/v1/projects/{project}/installations  {"fid","appId","authVersion":"FIS_v2","sdkVersion"}
//        → {"name","fid","refreshToken","authToken":{"token","expiresIn":"604800s"}}
//   POST /firebase/v1/projects/{project}/installations/{fid}/authTokens:generate  (Authorization: FIS_v2 {refresh})
//        → {"token","expiresIn":"604800s"}
// The project and key must equal the `firebaseProjectId` and `firebaseApiKey` settings (without them nothing is
// accepted): otherwise 400 {"error":{"code":400,"status":"INVALID_ARGUMENT"}}. A fetch that carries
// "X-Goog-Firebase-Installations-Auth" needs a live token issued here (401 otherwise).
//
// Served entries: remote-config.json ({"templateVersion"?, "entries": {key: text}}) merged with the overrides of
// PUT /_control/remote-config {"entries":{…}}; DELETE drops the overrides; GET shows entries and overrides.
// Tokens and refresh tokens come from the fixture seed.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "json/Value.h"
#include "services/ServiceModule.h"

namespace orvio::services {

class FirebaseService : public ServiceModule {
public:
    static constexpr double kTokenLifetimeSeconds = 604800;

    /// What remote-config.json gives.
    struct Template {
        std::string version = "1";
        json::Object entries;
    };

    explicit FirebaseService(const ServiceContext& context);
    std::vector<std::string> prefixes() const override { return {"/firebase", "/_control/remote-config"}; }
    std::optional<Response> handle(const Request& request, const std::vector<std::string>& rest) override;
    void reset() override;

    /// Reads the document of remote-config.json; the error names the member at fault.
    static core::Result<Template, std::string> load(const json::Value& document);

private:
    struct Installation {
        std::string refreshToken;
    };
    struct Token {
        std::string fid;
        double expiresAt = 0;
    };

    Response fetch(const Request& request);
    Response registerInstallation(const Request& request);
    Response generateToken(const Request& request, const std::string& fid);
    Response control(const Request& request);
    /// Takes back the overrides the state file kept.
    core::Result<core::Void, std::string> restoreOverrides(const json::Value& section);
    std::optional<Response> checkKeyAndProject(const Request& request, const std::string& project) const;
    std::string newSecretLocked(const char* prefix);
    json::Object servedLocked() const;

    ServiceContext context_;
    Template template_;
    std::optional<std::string> loadError_;

    std::mutex mutex_;
    json::Object overrides_;
    std::uint64_t overrideVersions_ = 0;
    std::uint64_t counter_ = 0;
    std::map<std::string, Installation> installations_;
    std::map<std::string, Token> tokens_;
};

}  // namespace orvio::services

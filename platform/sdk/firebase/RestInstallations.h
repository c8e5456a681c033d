#pragma once
// Installations over the REST form of the installations service, with the project of the options:
//   register  POST {endpoint}/v1/projects/{PROJECT_ID}/installations
//             {"fid","appId","authVersion":"FIS_v2","sdkVersion"}
//             → {"name","fid","refreshToken","authToken":{"token","expiresIn":"604800s"}}
//   token     POST {endpoint}/v1/projects/{PROJECT_ID}/installations/{fid}/authTokens:generate
//             with "Authorization: FIS_v2 {refreshToken}" → {"token","expiresIn"}
// The first request registers; later ones reuse the token until an hour before it expires (or a forced refresh).
// Requests made while one is on its way wait for its outcome. A token call refused with 401 or 404 forgets the
// registration, so the next request registers again. Identifier and tokens live in memory only.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "firebase/FirebaseOptions.h"
#include "firebase/Installations.h"
#include "foundation/URL.h"
#include "json/Value.h"
#include "net/Session.h"

namespace firebase {

class RestInstallations final : public Installations, public std::enable_shared_from_this<RestInstallations> {
public:
    struct Configuration {
        /// The service base ("firebaseEndpoint").
        foundation::URL endpoint;
        FirebaseOptions options;
        /// Null: the installations' own session.
        std::shared_ptr<net::Session> session = nullptr;
        /// The identifier to register; absent: a new random one.
        std::optional<std::string> fid = std::nullopt;
    };

    static std::shared_ptr<RestInstallations> make(Configuration configuration);
    explicit RestInstallations(Configuration configuration);

    void authToken(bool forceRefresh, TokenCompletion completion) override;
    std::optional<std::string> installationID() const override;

    /// A new identifier: 22 characters of URL-safe base64 over 17 random bytes whose first four bits are 0111.
    static std::string makeFid();
    /// Seconds of an "expiresIn" text ("604800s"); absent when it is not that form.
    static std::optional<double> parseDuration(const std::string& text);

    /// Tokens closer than this to their expiry are renewed.
    static constexpr double kRenewWithinSeconds = 3600;

private:
    struct Token {
        std::string value;
        double expiresAt = 0;  // clock seconds
    };

    void start(bool forceRefresh);
    void registerInstallation();
    void generateToken();
    void finish(core::Result<Token, foundation::ErrorPtr> outcome);
    core::Result<Token, foundation::ErrorPtr> tokenFrom(const json::Value& answer) const;
    foundation::URL installationsURL() const;

    Configuration configuration_;
    std::shared_ptr<net::Session> session_;

    mutable std::mutex mutex_;
    std::string fid_;
    bool registered_ = false;
    std::optional<std::string> refreshToken_;
    std::optional<Token> token_;
    bool inFlight_ = false;
    std::vector<TokenCompletion> waiting_;
};

}  // namespace firebase

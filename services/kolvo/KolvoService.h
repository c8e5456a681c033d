#pragma once
// The Kolvo user-data service under /kolvo: bearer tokens with expiry (access and refresh), profile datasets,
// viewing history and progress, the watchlist and favourite live streams, per account family. The starting state
// comes from kolvo.json; everything lives in memory behind one mutex and returns to the fixtures on reset. When the
// embedder persists user-visible state, it is the "kolvo" section of the shared state file. Consent is read from
// the account records shared with the login API. POST /_control/kolvo/expire-tokens ends the access tokens of
// every family, or of {"uid":…}'s family.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "json/Value.h"
#include "services/ServiceModule.h"

namespace orvio::services {

class KolvoService : public ServiceModule {
public:
    struct Profile {
        std::string uid;
        std::string account;  // the main profile's uid is the account's
        std::string oid;
        json::Object dataset;
        std::optional<double> created;  // a fixture may leave it out; the container is then sent without one
        double updated = 0;
    };
    struct HistoryEntry {
        std::string oid;
        std::int64_t showId = 0;
        std::string key;  // house number as first written
        std::int64_t progress = 0;
        bool done = false;
        double lastAccessed = 0;
    };
    struct SavedItem {
        std::string oid;
        std::string key;
        double created = 0;
        double updated = 0;
    };
    struct Token {
        std::string account;
        double expiry = 0;
        std::string refreshToken;  // for access tokens: the refresh token they came with
    };
    struct State {
        std::map<std::string, bool> accounts;  // uid → consent granted
        std::vector<Profile> profiles;
        std::map<std::string, std::map<std::string, HistoryEntry>> history;          // uid → upper-case house number
        std::map<std::string, std::map<std::string, std::vector<SavedItem>>> saved;  // uid → list → newest first
        std::map<std::string, Token> accessTokens;
        std::map<std::string, Token> refreshTokens;
        std::uint64_t counter = 0;
    };

    explicit KolvoService(const ServiceContext& context);
    ~KolvoService() override;
    std::vector<std::string> prefixes() const override { return {"/kolvo", "/_control/kolvo"}; }
    std::optional<Response> handle(const Request& request, const std::vector<std::string>& rest) override;
    void reset() override;

    /// Reads kolvo.json; the error names the member at fault.
    static core::Result<State, std::string> load(const json::Value& document);
    /// The persisted form ({"version":1,...}) and back; another version or a malformed document is an error.
    static json::Value save(const State& state);
    static core::Result<State, std::string> restore(const json::Value& document);

private:
    struct Call;
    std::optional<Response> route(Call& call, const std::vector<std::string>& rest);
    Response token(Call& call);
    Response profiles(Call& call);
    std::optional<Response> history(Call& call, const std::vector<std::string>& rest);
    std::optional<Response> saved(Call& call, const std::vector<std::string>& rest);

    std::optional<Response> control(const Request& request, const std::vector<std::string>& rest);
    void loadFixtures();

    ServiceContext context_;
    std::mutex mutex_;  // taken before the account book's
    State state_;
    std::optional<std::string> loadError_;
};

}  // namespace orvio::services

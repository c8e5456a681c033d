#pragma once
// The hosted service's REST form over net:
//   search    POST {searchBaseUrl}/1/indexes/{index}/query     {"params":"<url-encoded parameters>"}
//   settings  PUT  {searchBaseUrl}/1/indexes/{index}/settings  <settings object>
//   clicks    POST {insightsBaseUrl}/1/events                  {"events":[{...}]}
// with the headers X-Algolia-Application-Id and X-Algolia-API-Key. The key travels only in that header: it is
// never put in a URL, a description or an error.
#include <memory>
#include <optional>

#include "dispatch/Queue.h"
#include "foundation/URL.h"
#include "hostedsearch/Backend.h"
#include "net/Session.h"

namespace hostedsearch {

struct Configuration {
    std::optional<foundation::URL> searchBaseUrl = std::nullopt;
    std::optional<foundation::URL> insightsBaseUrl = std::nullopt;
    /// Null: the search queries and settings go on `RestBackend::searchSession()`, the clicks on
    /// `RestBackend::insightsSession()`.
    std::shared_ptr<net::Session> session = nullptr;
    /// Where search completions run. Absent: the main queue.
    std::optional<dispatch::Queue> completionQueue = std::nullopt;
};

/// The domain of errors for HTTP answers of status 400 and above; the code is the status and the description the
/// service's "message" when it sent one.
inline constexpr std::string_view kHTTPErrorDomain = "hostedsearch.HTTPError";

class RestBackend final : public Backend {
public:
    static std::shared_ptr<RestBackend> make(Configuration configuration);
    explicit RestBackend(Configuration configuration) : configuration_(std::move(configuration)) {}

    std::shared_ptr<SearchClient> makeClient(const std::string& appId, const std::string& apiKey) override;
    std::shared_ptr<Insights> makeInsights(const std::string& appId, const std::string& apiKey,
                                           std::optional<std::string> userToken) override;

    const Configuration& configuration() const { return configuration_; }

    /// The SDK's own sessions, each made on first use: the queries never wait behind the app's other requests, nor
    /// behind the click analytics, at a host's limit of exchanges, and the clicks hold up nothing of the app's.
    static std::shared_ptr<net::Session> searchSession();
    static std::shared_ptr<net::Session> insightsSession();

private:
    Configuration configuration_;
};

}  // namespace hostedsearch

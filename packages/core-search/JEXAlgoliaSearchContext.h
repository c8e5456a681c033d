#pragma once
// The app's account, index and query settings at the hosted search service. The application id and the API key
// are deployment settings (the environment's `searchApplicationId` and `searchApiKey`), passed in, never written
// in code. The index name is the same in every environment.
#include <optional>
#include <string>
#include <vector>

#include "core-search/CoreSearchContextProtocol.h"

namespace coresearch {

/// The account values from the environment settings.
struct SearchAccount {
    std::string applicationId;
    std::string apiKey;
};

class JEXAlgoliaSearchContext final : public CoreSearchContextProtocol {
public:
    /// "JEX_production_orvio_TV"
    static const std::string& sharedIndexName();

    JEXAlgoliaSearchContext(App app, SearchAccount account);

    std::string indexName() const override { return indexName_; }
    std::string instanceID() const override { return account_.applicationId; }
    std::string apiKey() const override { return account_.apiKey; }
    std::vector<std::string> analyticsTags() const override { return analyticsTags_; }
    std::vector<std::string> facets() const override { return facets_; }
    App app() const override { return app_; }
    std::vector<std::string> attributesToFetch() const override { return attributesToFetch_; }
    std::optional<std::string> userToken() const override { return std::nullopt; }

private:
    std::string indexName_;
    SearchAccount account_;
    std::vector<std::string> analyticsTags_{"ORVIO_tvOS", "orvio", "tvos"};
    std::vector<std::string> facets_{"*"};
    std::vector<std::string> attributesToFetch_{"*"};
    App app_;
};

}  // namespace coresearch

#pragma once
// What the engine needs to know about one app's account, index and query settings.
#include <optional>
#include <string>
#include <vector>

#include "core-search/App.h"

namespace coresearch {

class CoreSearchContextProtocol {
public:
    virtual ~CoreSearchContextProtocol() = default;

    virtual std::string indexName() const = 0;
    /// The application id of the account at the hosted search service.
    virtual std::string instanceID() const = 0;
    virtual std::string apiKey() const = 0;
    virtual std::vector<std::string> analyticsTags() const = 0;
    virtual std::vector<std::string> facets() const = 0;
    virtual App app() const = 0;
    virtual std::vector<std::string> attributesToFetch() const { return {"id", "title", "synopsis", "_embedded"}; }
    virtual std::optional<std::string> userToken() const { return std::nullopt; }
};

}  // namespace coresearch

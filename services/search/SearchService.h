#pragma once
// Hosted search (/search) and click insights (/insights) in the REST form the app's search client speaks:
//   POST /search/1/indexes/{index}/query     {"params":"query=…&page=0&hitsPerPage=40&filters=…"}
//   PUT  /search/1/indexes/{index}/settings  recorded only
//   POST /insights/1/events                  {"events":[{"eventType":"click",…}]}
// Every request needs X-Algolia-Application-Id and X-Algolia-API-Key equal to the `searchApplicationId` and
// `searchApiKey` settings (without both settings nothing is accepted). One programme index answers under any index
// name. Query ids (with clickAnalytics=true) come from the fixture seed; the last 1,000 are kept with their index
// and hits so that click events can be checked.
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/ServiceModule.h"
#include "services/search/SearchIndex.h"

namespace orvio::services {

class SearchService : public ServiceModule {
public:
    static constexpr std::size_t kKeptQueries = 1000;

    explicit SearchService(const ServiceContext& context);
    std::vector<std::string> prefixes() const override { return {"/search", "/insights"}; }
    std::optional<Response> handle(const Request& request, const std::vector<std::string>& rest) override;
    void reset() override;

private:
    struct QueryRecord {
        std::string indexName;
        std::vector<std::string> objectIds;
    };

    Response query(const Request& request, const std::string& indexName);
    /// Records the events under the collector "search-insights", accepted or not.
    Response events(const Request& request);
    /// Status and message of the first problem of an events body, or none.
    std::optional<std::pair<int, std::string>> checkEvents(const std::string& body);
    bool authorised(const Request& request) const;
    std::string nextQueryId();  // caller holds mutex_

    ServiceContext context_;
    std::optional<SearchIndex> index_;
    std::string indexError_;

    std::mutex mutex_;
    std::uint64_t queryCounter_ = 0;
    std::deque<std::string> queryOrder_;
    std::map<std::string, QueryRecord> queries_;
};

}  // namespace orvio::services

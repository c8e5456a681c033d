#pragma once
// The core search engine over the hosted search client: made once from an app's context, it runs full-text
// searches page by page with the app's filter (and the parental filter when there is one), cancels the search
// still running when a new one starts, turns the response into hits, a query id and a paging record, and reports
// clicks to the click insights. Used on the main queue only; completions run on the client's completion queue
// (the main queue), once per search that was not cancelled. A cancelled search never completes.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core-search/ClickInsightsProvider.h"
#include "core-search/CoreSearchContextProtocol.h"
#include "core-search/CoreSearchError.h"
#include "core-search/CoreSearchPage.h"
#include "core/Result.h"
#include "hostedsearch/Index.h"
#include "hostedsearch/Query.h"
#include "hostedsearch/SearchClient.h"

namespace coresearch {

/// The success value of a search.
struct SearchSuccess {
    std::vector<Hit> results;
    std::optional<std::string> queryId;
    std::optional<CoreSearchPage> page;
    Hit rawDictionary;  // the whole response object
};

using SearchResult = core::Result<SearchSuccess, CoreSearchError>;

class CoreSearch final : public ClickInsightsProvider {
public:
    static constexpr std::uint64_t kDefaultHitsPerPage = 20;

    /// Makes the client, index and query, registers the click insights and writes the index setting
    /// {"attributesToRetrieve": attributesToFetch} when that list is not empty (the outcome is never looked at).
    explicit CoreSearch(std::shared_ptr<const CoreSearchContextProtocol> context);

    /// `itemsPerPage` 0 asks for 20.
    void search(const std::string& text, bool analyticsEnabled, std::uint64_t page, std::uint64_t itemsPerPage,
                std::function<void(SearchResult)> completion);
    /// Cancels the last search's operation while it is still referenced, finished or not.
    void cancelAnyPendingRequest();

    /// The filter text sent with every search, read from the providers now.
    std::string filter() const;
    std::shared_ptr<const FilterProtocol> searchFilterProvider() const;
    std::shared_ptr<const ParentalFilterProvider> parentalFilterProvider() const;
    /// `text`, " AND " and the parental filter when there is one; an empty `text` gives the parental filter alone
    /// (never a filter that starts with " AND ").
    std::string addParentalFilterQuery(const std::string& text) const;

    /// Sends nothing when the hit has no text "objectID" or no click-insights instance is shared.
    void sendClikedEvent(const std::string& eventName, const Hit& algoliaHit, std::int64_t atPosition,
                         const std::string& searchQueryId) override;

    /// The parameters the next search starts from (tests and diagnostics).
    const hostedsearch::Query& query() const { return query_; }

    /// Turns one completion of the client into the engine's result.
    static SearchResult interpret(const std::optional<json::Value>& response, const foundation::ErrorPtr& error);

private:
    std::shared_ptr<const CoreSearchContextProtocol> context_;
    App app_;
    std::shared_ptr<hostedsearch::SearchClient> client_;
    std::shared_ptr<hostedsearch::Index> index_;
    hostedsearch::Query query_;
    std::weak_ptr<hostedsearch::Operation> pendingRequest_;
};

}  // namespace coresearch

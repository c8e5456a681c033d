/*
 * Wires the account, the two filter sources and the context into one engine at construction, then
 * turns each engine result into a page of the caller's model type. The facets are fixed from then
 * on, while the channel filter stays a function that can answer differently later. A new search
 * first cancels the pending one, and since copies share the engine, a search on one copy also
 * cancels that of another.
 */
#pragma once
// The app's search service: builds the engine with the app's filter providers, runs a search for a text and a
// page, hands each page of hits to the owner's model factory and forwards click reports. Copies share the engine.
// Main queue only; completions run on the main queue, after the model factory.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core-search/CoreSearch.h"
#include "core-search/JEXAlgoliaSearchContext.h"
#include "core-search/JEXAlgoliaSearchFilter.h"
#include "core-search/ParentFilter.h"

namespace coresearch {

template <class Model>
class JEXAlgoliaSearchService {
public:
    using ModelFactory = std::function<std::vector<Model>(const SearchSuccess&)>;
    // The two parts are independent: models can be empty while the page still reports that more
    // pages follow, so an empty list does not mean the end of the results.
    struct Page {
        std::vector<Model> models;
        std::optional<CoreSearchPage> page;
    };
    using Completion = std::function<void(core::Result<Page, CoreSearchError>)>;

    // Left at its defaults, this gives a service without any facet condition, whose own filter
    // text is empty.
    struct Options {
        std::uint64_t itemsPerPage = 50;
        std::vector<JEXAlgoliaSearchFacet> facets;
        std::vector<JEXAlgoliaSearchFacet> negateFacets;
    };

    JEXAlgoliaSearchService(SearchAccount account, ParentFilter::ActiveChannelFilter activeChannelFilter,
                            Options options, ModelFactory modelFactory)
        : itemsPerPage_(options.itemsPerPage), modelFactory_(std::move(modelFactory)) {
        auto filter =
            std::make_shared<JEXAlgoliaSearchFilter>(std::move(options.facets), std::move(options.negateFacets));
        auto parental = std::make_shared<ParentFilter>(std::move(activeChannelFilter));
        auto context = std::make_shared<JEXAlgoliaSearchContext>(App::orvio(filter, parental), std::move(account));
        coreSearch_ = std::make_shared<CoreSearch>(std::move(context));
    }

    std::uint64_t itemsPerPage() const { return itemsPerPage_; }
    const std::shared_ptr<CoreSearch>& coreSearch() const { return coreSearch_; }

    void search(const std::string& text, std::uint64_t page, Completion completion) const {
        // The pointer is null only in a moved-from service; the search is then dropped and the
        // completion is not called.
        if (!coreSearch_) return;
        coreSearch_->cancelAnyPendingRequest();
        // The callback holds its own copies of the factory and the completion and does not capture
        // this, so it stays usable if the service object is gone when the answer comes.
        coreSearch_->search(text, true, page, itemsPerPage_,
                            [factory = modelFactory_, completion = std::move(completion)](SearchResult result) {
                                // An error goes to the completion unchanged, and the model factory
                                // is not run for it.
                                if (!result) {
                                    completion(core::fail(result.error()));
                                    return;
                                }
                                Page page{factory(*result), result->page};
                                completion(std::move(page));
                            });
    }

    void cancelRequest() const { coreSearch_->cancelAnyPendingRequest(); }

    void sendClickEvent(const std::string& eventName, const Hit& rawDictionary, std::int64_t position,
                        const std::string& queryId) const {
        coreSearch_->sendClikedEvent(eventName, rawDictionary, position, queryId);
    }

private:
    std::uint64_t itemsPerPage_;
    std::shared_ptr<CoreSearch> coreSearch_;
    ModelFactory modelFactory_;
};

}  // namespace coresearch

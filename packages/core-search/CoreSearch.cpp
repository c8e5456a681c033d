/*
 * Keeps one Query for all searches: the constructor fills in what comes from the context, and
 * search() overwrites the page, page size, analytics flag, filter and text before handing it to
 * the index. The callback goes through interpret(), which turns the client's response or error
 * into one result. A weak reference to the latest operation lets a newer search, or
 * cancelAnyPendingRequest(), stop it without keeping it alive.
 */
#include "core-search/CoreSearch.h"

#include "hostedsearch/Insights.h"

namespace coresearch {

// The context must not be null. app_ is read from context_, so context_ has to stay declared
// first. The App is taken once here, but the providers it holds are asked again at each search.
CoreSearch::CoreSearch(std::shared_ptr<const CoreSearchContextProtocol> context)
    : context_(std::move(context)), app_(context_->app()) {
    client_ = hostedsearch::SearchClient::make(context_->instanceID(), context_->apiKey());
    index_ = client_->index(context_->indexName());
    query_.analytics = true;
    query_.clickAnalytics = true;
    query_.facets = context_->facets();
    query_.analyticsTags = context_->analyticsTags();
    query_.hitsPerPage = kDefaultHitsPerPage;
    hostedsearch::Insights::registerApp(context_->instanceID(), context_->apiKey(), context_->userToken());
    const auto attributes = context_->attributesToFetch();
    if (!attributes.empty()) {
        json::Array list;
        for (const auto& attribute : attributes) list.emplace_back(attribute);
        index_->setSettings(json::Object{{"attributesToRetrieve", std::move(list)}});
    }
}

void CoreSearch::search(const std::string& text, bool analyticsEnabled, std::uint64_t page, std::uint64_t itemsPerPage,
                        std::function<void(SearchResult)> completion) {
    // Has to happen before pendingRequest_ is overwritten below, or the older operation could no
    // longer be reached.
    if (auto pending = pendingRequest_.lock(); pending && !pending->isFinished()) pending->cancel();
    query_.analytics = analyticsEnabled;
    query_.hitsPerPage = itemsPerPage > 0 ? itemsPerPage : kDefaultHitsPerPage;
    query_.page = page;
    query_.filters = filter();
    query_.query = text;
    // Captures the completion alone and not the engine, so the callback stays valid if the engine
    // is destroyed first.
    auto operation =
        index_->search(query_, [completion = std::move(completion)](const std::optional<json::Value>& response,
                                                                    const foundation::ErrorPtr& error) {
            completion(interpret(response, error));
        });
    pendingRequest_ = operation;
}

SearchResult CoreSearch::interpret(const std::optional<json::Value>& response, const foundation::ErrorPtr& error) {
    if (response && response->isObject()) {
        const Hit& object = response->asObject();
        SearchSuccess success;
        if (const json::Value* hits = object.find("hits"); hits && hits->isArray()) {
            bool allObjects = true;
            for (const auto& hit : hits->asArray()) allObjects = allObjects && hit.isObject();
            // All or nothing: one element that isn't an object, as in [{},3], leaves results
            // empty, but the search still counts as a success.
            if (allObjects) {
                for (const auto& hit : hits->asArray()) success.results.push_back(hit.asObject());
            }
        }
        if (const json::Value* id = object.find("queryID"); id && id->isString()) success.queryId = id->asString();
        success.page = CoreSearchPage::make(object);
        success.rawDictionary = object;
        return success;
    }
    // Reached when there is no response or it isn't a JSON object; an error that comes beside an
    // object response is ignored.
    if (error) return core::fail(CoreSearchError::serverError(error));
    return core::fail(CoreSearchError::general("empty response"));
}

void CoreSearch::cancelAnyPendingRequest() {
    if (auto pending = pendingRequest_.lock()) pending->cancel();
}

std::string CoreSearch::filter() const {
    std::string text;
    if (auto provider = searchFilterProvider()) text = provider->filterQuery().value_or("");
    return addParentalFilterQuery(text);
}

std::shared_ptr<const FilterProtocol> CoreSearch::searchFilterProvider() const {
    return app_.filter();
}

std::shared_ptr<const ParentalFilterProvider> CoreSearch::parentalFilterProvider() const {
    return app_.parentalFilter();
}

std::string CoreSearch::addParentalFilterQuery(const std::string& text) const {
    auto provider = parentalFilterProvider();
    if (!provider) return text;
    auto parental = provider->parentalFilterQuery();
    if (!parental) return text;
    if (text.empty()) return *parental;
    return text + " AND " + *parental;
}

void CoreSearch::sendClikedEvent(const std::string& eventName, const Hit& algoliaHit, std::int64_t atPosition,
                                 const std::string& searchQueryId) {
    // A numeric id isn't converted, so such a hit sends nothing. The id and position lists below
    // run in parallel, one entry each.
    const json::Value* objectId = algoliaHit.find("objectID");
    if (!objectId || !objectId->isString()) return;
    auto insights = hostedsearch::Insights::shared();
    if (!insights) return;
    insights->clickedObjectIDsAfterSearch(eventName, context_->indexName(), {objectId->asString()}, {atPosition},
                                          searchQueryId);
}

}  // namespace coresearch

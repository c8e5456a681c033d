/*
 * Turns a catalogue page and the viewer's own rails into one ordered list of sections, and derives
 * analytics values from the page's address. The append steps only add to the shared `sections_`
 * and don't clear it, so the order in which a derived model calls them is the order of the page.
 * The rail lookups search that same list, so their answers shift as sections are added. In the
 * catalogue page model, the screen type, uri and canonical address all go through `path()`, while
 * `href()` hands out the page's address as stored.
 */
#include "tvOS/Components/Aggregation/JEXAggregationPageViewModel.h"

#include "foundation/Text.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Models/CollectionHelpers.h"
#include "shared/Models/JEXProgressValuesModel.h"
#include "shared/Utilities/StringExtensions.h"

namespace orvio {

// A null configuration or updater is replaced by the shared instance, so both members start from a
// usable default.
JEXAggregationPageViewModel::JEXAggregationPageViewModel(std::optional<restkit::Category> page,
                                                         std::shared_ptr<const JEXConfigProvider> filterConfig,
                                                         std::shared_ptr<NowNextUpdater> nowNextUpdater)
    : page_(std::move(page)),
      filterConfig_(filterConfig ? std::move(filterConfig) : JEXConfig::shared()),
      nowNextUpdater_(nowNextUpdater ? std::move(nowNextUpdater) : NowNextUpdater::shared()) {
    // Reads the member because the parameter has already been moved from. The model gets its own
    // copy of the page, so a later change to `page_` does not reach `aggModel_`.
    if (page_) aggModel_ = aggregationModel(*page_);
}

std::shared_ptr<const JEXConfig> JEXAggregationPageViewModel::jexConfig() const {
    return JEXConfig::shared();
}

// The index counts every section, not just rails: with a header, rail "A" and rail "B", looking up
// "B" gives 2. Sections of other kinds are skipped even if their title matches.
std::optional<int> JEXAggregationPageViewModel::findSectionIndex(
    const std::optional<restkit::MixedCollection>& collection) const {
    if (!collection) return std::nullopt;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const auto* rail = sections_[i].as<aggsection::RailCollection>();
        if (rail && rail->model.title == collection->title) return static_cast<int>(i);
    }
    return std::nullopt;
}

// Without a continue-watching collection the lookup finds nothing, so the answer is false for any
// section.
bool JEXAggregationPageViewModel::isRecentlyViewedRail(int section) const {
    const auto found = findSectionIndex(continueWatchingModel_);
    return found && *found == section;
}

// Needs a page: `page_` is read here without a check, so the caller must know it is present.
void JEXAggregationPageViewModel::appendHeader() {
    const auto& featured = page_->featuredCollection;
    sections_.push_back(JEXAggregationViewSectionType::header(
        featured, JEXCollectionAnalyticsContext::collection(featured.collectionId)));
}

int JEXAggregationPageViewModel::appendUserDataRails() {
    int appended = 0;
    // The cast gives null both for no progress and for another kind of provider; either way the
    // continue-watching rail is left out.
    const auto* progressModel = dynamic_cast<const JEXProgressValuesModel*>(progress_.get());
    if (continueWatchingModel_ && !continueWatchingModel_->items().empty() && progressModel) {
        sections_.push_back(JEXAggregationViewSectionType::railCollection(
            *continueWatchingModel_, JEXCollectionAnalyticsContext::collection(JEXConfig::continueWatchingRailID),
            progressModel->hasExpiredContent(JEXConfig::apiCollectionTruncationSize)));
        ++appended;
    }
    // Independent of progress, so the watchlist can appear alone and the count returned is 0, 1 or
    // 2.
    if (watchListModel_ && !watchListModel_->items().empty()) {
        sections_.push_back(JEXAggregationViewSectionType::railCollection(
            *watchListModel_, JEXCollectionAnalyticsContext::collection(JEXConfig::watchlistRailID), false));
        ++appended;
    }
    return appended;
}

// Like the header step, this one needs `page_` to be present.
void JEXAggregationPageViewModel::appendCatalogueRails(
    const std::optional<restkit::RecommendationModuleV3>& recommendationModule) {
    auto collections = filteredCollections(page_->collections, *filterConfig_);
    auto next = collections.begin();
    if (next != collections.end()) {
        sections_.push_back(JEXAggregationViewSectionType::railCollection(
            *next, JEXCollectionAnalyticsContext::collection(next->collectionId), false));
        ++next;
    }
    // Stands outside the check for a first rail, so recommendations appear even when the filter
    // leaves no catalogue rail. With rails A, B and C the order is A, recommendations, B, C.
    if (recommendationsModel_ && !recommendationsModel_->items().empty()) {
        sections_.push_back(JEXAggregationViewSectionType::railCollection(
            *recommendationsModel_, JEXCollectionAnalyticsContext::recommendation(recommendationModule), false));
    }
    for (; next != collections.end(); ++next) {
        sections_.push_back(JEXAggregationViewSectionType::railCollection(
            *next, JEXCollectionAnalyticsContext::collection(next->collectionId), false));
    }
}

// MARK: JEXCataloguePageViewModel

std::optional<TextStyleItem> JEXCataloguePageViewModel::titleItem() const {
    if (!page_) return std::nullopt;
    return TextStyleItem{page_->title, design::VELTextStyleName::headlineMedium, ui::Color::white()};
}

// Being virtual, an override here also changes `screenType()`, `uri()` and `canonicalUrl()`, but
// not `href()`.
std::optional<std::string> JEXCataloguePageViewModel::path() const {
    if (!page_ || !page_->selfHref) return std::nullopt;
    return dropLeadingSlash(*page_->selfHref);
}

std::optional<std::string> JEXCataloguePageViewModel::id() const {
    return page_ ? page_->id : std::nullopt;
}

std::optional<std::string> JEXCataloguePageViewModel::gTitle() const {
    auto item = titleItem();
    if (!item) return std::nullopt;
    return item->text;
}

std::optional<std::string> JEXCataloguePageViewModel::href() const {
    return page_ ? page_->selfHref : std::nullopt;
}

std::optional<std::string> JEXCataloguePageViewModel::screenType() const {
    auto p = path();
    if (!p) return std::nullopt;
    return foundation::text::capitalized(*p);
}

std::optional<std::string> JEXCataloguePageViewModel::uri() const {
    return uriFormat(AnalyticsURISchemeType::app, path());
}

// Puts back the slash that `path()` dropped: "/channels/news" becomes "channels/news", then the
// base address followed by "/channels/news".
std::optional<std::string> JEXCataloguePageViewModel::canonicalUrl() const {
    auto p = path();
    if (!p) return std::nullopt;
    return std::string(JEXConfig::analyticsBaseUri) + "/" + *p;
}

}  // namespace orvio

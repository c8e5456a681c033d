/*
 * Turns the home category and the viewer's own data into the page's sections, then hands the live
 * rail's channels to the now/next updater. The constructor builds the sections from the category
 * alone; `update` first stores the viewer's data in members and then rebuilds the whole list from
 * them. The updater step scans the finished sections, so it has to run last. The section queries
 * index the same list, so an index holds only until the next rebuild.
 */
#include "tvOS/Screens/Home/JEXHomeViewModel.h"

#include "shared/Config/JEXConfig.h"
#include "shared/Routing/JEXScreenTypeResolver.h"
#include "shared/Utilities/StringExtensions.h"

namespace orvio {

std::shared_ptr<JEXHomeViewModel> JEXHomeViewModel::make(restkit::Category homeModel,
                                                         std::shared_ptr<const JEXConfigProvider> filterConfig,
                                                         std::shared_ptr<NowNextUpdater> nowNextUpdater) {
    // The constructor is private, so `std::make_shared` could not reach it; `new` works here
    // because this is a member.
    return std::shared_ptr<JEXHomeViewModel>(
        new JEXHomeViewModel(std::move(homeModel), std::move(filterConfig), std::move(nowNextUpdater)));
}

const std::shared_ptr<JEXHomeViewModel>& JEXHomeViewModel::empty() {
    // Created on the first call. The pointer is const but the model is not, so an `update` through
    // it changes the one shared instance.
    static const std::shared_ptr<JEXHomeViewModel> placeholder(new JEXHomeViewModel(std::nullopt, nullptr, nullptr));
    return placeholder;
}

JEXHomeViewModel::JEXHomeViewModel(std::optional<restkit::Category> homeModel,
                                   std::shared_ptr<const JEXConfigProvider> filterConfig,
                                   std::shared_ptr<NowNextUpdater> nowNextUpdater)
    : JEXAggregationPageViewModel(std::move(homeModel), std::move(filterConfig), std::move(nowNextUpdater)) {
    configureSections(std::nullopt);
}

void JEXHomeViewModel::update(std::optional<restkit::MixedCollection> recentlyViewed,
                              std::optional<restkit::MixedCollection> watchList,
                              std::shared_ptr<const ProgressValuesProvider> progressValuesProvider,
                              std::vector<restkit::SavedData> sortedLiveStreamSavedData,
                              std::optional<restkit::MixedCollection> recommendations,
                              std::optional<restkit::RecommendationModuleV3> recommendationModule) {
    continueWatchingModel_ = std::move(recentlyViewed);
    watchListModel_ = std::move(watchList);
    progress_ = std::move(progressValuesProvider);
    savedLiveStreams_ = std::move(sortedLiveStreamSavedData);
    recommendationsModel_ = std::move(recommendations);
    configureSections(recommendationModule);
    configureNowNextUpdater();
}

void JEXHomeViewModel::configureSections(const std::optional<restkit::RecommendationModuleV3>& recommendationModule) {
    // Cleared before the page check, so a model without a category ends up with an empty list.
    sections_.clear();
    if (!page_) return;
    appendHeader();
    appendUserDataRails();
    appendCatalogueRails(recommendationModule);
}

void JEXHomeViewModel::configureNowNextUpdater() {
    const auto config = JEXConfig::shared();
    const std::string liveId = config->watchliveCollectionID();
    const restkit::MixedCollection* live = nullptr;
    for (const auto& section : sections_) {
        const auto* rail = section.as<aggsection::RailCollection>();
        // The id is optional and is tested before it is compared; the first rail that matches
        // wins.
        if (rail && rail->model.collectionId && *rail->model.collectionId == liveId) {
            live = &rail->model;
            break;
        }
    }
    // Without a live rail, or with an empty one, the updater keeps whatever configuration it had.
    if (!live || live->items().empty()) return;
    std::vector<std::string> houseNumbers;
    for (const auto& item : live->items()) {
        // Items without a house number are skipped, the others keep the rail's order.
        if (auto hn = item->houseNumber()) houseNumbers.push_back(*hn);
    }
    if (houseNumbers.empty()) return;
    nowNextUpdater_->configureNowNextUpdater(std::move(houseNumbers), config->livestreamRailUpdateFrequency());
}

std::optional<int> JEXHomeViewModel::continueWatchingModelSection() const {
    return findSectionIndex(continueWatchingModel_);
}

std::optional<std::string> JEXHomeViewModel::preferredRailTitleText(int section) const {
    // The negative check comes before the cast, because -1 as `std::size_t` would be a huge index.
    if (section < 0 || section >= static_cast<int>(sections_.size())) return std::nullopt;
    const auto* rail = sections_[static_cast<std::size_t>(section)].as<aggsection::RailCollection>();
    if (!rail) return std::nullopt;
    return rail->model.title;
}

bool JEXHomeViewModel::shouldCardsIncludeResumeTime(int section) const {
    return isRecentlyViewedRail(section) || isCarousel(section);
}

std::optional<std::string> JEXHomeViewModel::href() const {
    return toLink(JEXScreenType(JEXScreenType::Home{})).path();
}

std::optional<std::string> JEXHomeViewModel::uri() const {
    const auto path = href();
    // "/home" loses its slash and follows the content type, giving "category/home" under the orvio
    // scheme. `contentType()` can be dereferenced because this final class returns a value for it.
    return uriFormat(AnalyticsURISchemeType::orvio, *contentType() + "/" + dropLeadingSlash(path.value_or("")));
}

std::optional<std::string> JEXHomeViewModel::canonicalUrl() const {
    return std::string(JEXConfig::analyticsBaseUri);
}

}  // namespace orvio

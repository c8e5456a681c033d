#pragma once
// The model of the Home screen: the home category and the viewer's own data (continue watching with its
// progress, the watchlist, the saved live streams in their order, the recommended shows) as the ordered sections
// of the page: hero header, continue watching, watchlist, first catalogue rail, recommendations, the other
// catalogue rails. Every `update` rebuilds the sections and hands the live rail's channels to the now/next
// updater. It is also the screen's analytics description ("Home", content type "category").
//
// Main queue only. `empty()` is the placeholder the screen holds until the first load; it has no sections and is
// recognised by identity.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rest-kit/orvio/Categories/Category.h"
#include "rest-kit/recs/V3/RecommendationModuleV3.h"
#include "shared/Config/JEXConfigProvider.h"
#include "tvOS/Components/Aggregation/JEXAggregationPageViewModel.h"
#include "tvOS/Components/NowNext/NowNextUpdater.h"

namespace orvio {

class JEXHomeViewModel final : public JEXAggregationPageViewModel {
public:
    /// The sections of the category alone (no recommendations module); the now/next updater is not touched.
    /// `filterConfig` supplies the blocked collections (default: the shared configuration); `nowNextUpdater`
    /// defaults to the shared one.
    static std::shared_ptr<JEXHomeViewModel> make(restkit::Category homeModel,
                                                  std::shared_ptr<const JEXConfigProvider> filterConfig = nullptr,
                                                  std::shared_ptr<NowNextUpdater> nowNextUpdater = nullptr);
    /// The placeholder: no category, no sections; the same instance for the whole process.
    static const std::shared_ptr<JEXHomeViewModel>& empty();

    /// Replaces the user data (an absent value clears it), rebuilds the sections with `recommendationModule`,
    /// then configures the now/next updater with the live rail's house numbers (when it has any).
    void update(std::optional<restkit::MixedCollection> recentlyViewed,
                std::optional<restkit::MixedCollection> watchList,
                std::shared_ptr<const ProgressValuesProvider> progressValuesProvider,
                std::vector<restkit::SavedData> sortedLiveStreamSavedData,
                std::optional<restkit::MixedCollection> recommendations,
                std::optional<restkit::RecommendationModuleV3> recommendationModule);

    const std::optional<restkit::Category>& homeModel() const { return page_; }
    const std::optional<restkit::MixedCollection>& watchListModel() const { return watchListModel_; }
    /// The section of the continue-watching rail, found by title.
    std::optional<int> continueWatchingModelSection() const;

    // MARK: JEXAggregationViewModelProvider
    std::vector<restkit::SavedData> sortedLiveStreamSavedData() const override { return savedLiveStreams_; }
    /// A rail collection's own title; none for the header and for indices outside the sections.
    std::optional<std::string> preferredRailTitleText(int section) const override;
    /// The continue-watching rail and carousels.
    bool shouldCardsIncludeResumeTime(int section) const override;

    // MARK: AnalyticsGTM
    std::optional<std::string> screenType() const override { return std::string("Home"); }
    std::optional<std::string> gTitle() const override { return screenType(); }
    std::optional<std::string> contentType() const override { return std::string("category"); }
    /// "/home".
    std::optional<std::string> href() const override;
    /// "orvio://category/home".
    std::optional<std::string> uri() const override;
    std::optional<std::string> canonicalUrl() const override;

private:
    JEXHomeViewModel(std::optional<restkit::Category> homeModel, std::shared_ptr<const JEXConfigProvider> filterConfig,
                     std::shared_ptr<NowNextUpdater> nowNextUpdater);

    void configureSections(const std::optional<restkit::RecommendationModuleV3>& recommendationModule);
    void configureNowNextUpdater();

    std::vector<restkit::SavedData> savedLiveStreams_;
};

}  // namespace orvio

#pragma once
// The model of one channel page, fixed when it is made: the hero header over the channel's featured collection,
// then (while a profile is active) the continue-watching and watchlist rails, the first catalogue rail, the
// recommendations, the other catalogue rails, with the channel's playlist rail inserted `position` places after
// the user-data rails when remote configuration enables it. It is also the page's analytics description.
//
// Main queue only. `empty()` is the placeholder the screen holds until the first load, recognised by identity.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rest-kit/orvio/Categories/Category.h"
#include "rest-kit/recs/V3/RecommendationModuleV3.h"
#include "shared/Analytics/AnalyticsGTM.h"
#include "shared/Config/JEXConfigProvider.h"
#include "shared/DesignSystem/TextStyleItem.h"
#include "tvOS/Components/Aggregation/JEXAggregationViewModelProvider.h"
#include "tvOS/Components/NowNext/NowNextUpdater.h"

namespace orvio {

class JEXChannelViewModel final : public JEXAggregationViewModelProvider, public AnalyticsGTM {
public:
    struct Arguments {
        restkit::Category model;
        bool shouldDisplayHeader = true;
        /// Blocked collections and playlist placement. Default: the shared configuration.
        std::shared_ptr<const JEXConfigProvider> jexConfig;
        /// Default: the shared updater (read only here).
        std::shared_ptr<NowNextUpdater> nowNextUpdater;
        std::optional<restkit::MixedCollection> watchlist;
        std::optional<restkit::MixedCollection> recentlyViewed;
        std::shared_ptr<const ProgressValuesProvider> progressValuesProvider;
        std::optional<restkit::MixedCollection> recommendations;
        std::optional<restkit::RecommendationModuleV3> recommendationModule;
        std::optional<restkit::Category> playlist;
        bool isTabbarItem = false;
        /// Whether a profile is active now (user-data rails are built only then). Default: the profile manager's.
        std::function<bool()> hasActiveProfile;
    };

    static std::shared_ptr<JEXChannelViewModel> make(Arguments arguments);
    static const std::shared_ptr<JEXChannelViewModel>& empty();

    const std::optional<restkit::Category>& model() const { return model_; }
    bool isTabbarItem() const { return isTabbarItem_; }
    bool shouldDisplayHeader() const { return shouldDisplayHeader_; }
    /// The channel's title in `headlineMedium`, white; none for the placeholder.
    std::optional<TextStyleItem> titleItem() const;
    /// The hero header view's identifier, registered and dequeued by the screen.
    static std::string headerViewIdentifier();

    // MARK: JEXAggregationViewModelProvider
    const std::vector<JEXAggregationViewSectionType>& sections() const override { return sections_; }
    std::shared_ptr<const ProgressValuesProvider> progressValuesProvider() const override { return progress_; }
    std::shared_ptr<const JEXNowNextSource> nowNextUpdater() const override { return nowNextUpdater_; }
    std::vector<restkit::SavedData> sortedLiveStreamSavedData() const override { return {}; }
    std::shared_ptr<const JEXAggregationModelProvider> aggModel() const override { return aggModel_; }
    bool shouldCardsDisplayProgress(int section) const override { return isRecentlyViewedRail(section); }
    bool shouldCardsIncludeResumeTime(int section) const override { return isRecentlyViewedRail(section); }

    // MARK: AnalyticsGTM
    std::shared_ptr<const JEXConfig> jexConfig() const override;
    std::optional<std::string> id() const override;
    std::optional<std::string> contentType() const override { return std::string("channel"); }
    std::optional<std::string> gTitle() const override;
    std::optional<std::string> href() const override;
    std::optional<std::string> screenType() const override;
    std::optional<std::string> uri() const override;
    std::optional<std::string> canonicalUrl() const override;

private:
    JEXChannelViewModel() = default;
    void configureSection(const std::function<bool()>& hasActiveProfile);
    std::optional<std::string> path() const;
    std::optional<int> findSectionIndex(const std::optional<restkit::MixedCollection>& collection) const;
    bool isRecentlyViewedRail(int section) const;

    std::shared_ptr<const JEXAggregationModelProvider> aggModel_;
    std::optional<restkit::Category> model_;
    std::shared_ptr<const JEXConfigProvider> filterConfig_;
    bool shouldDisplayHeader_ = false;
    std::vector<JEXAggregationViewSectionType> sections_;
    std::optional<restkit::MixedCollection> continueWatchingModel_;
    std::optional<restkit::MixedCollection> watchListModel_;
    std::shared_ptr<const ProgressValuesProvider> progress_;
    std::optional<restkit::MixedCollection> recommendationsModel_;
    std::optional<restkit::RecommendationModuleV3> recommendationModule_;
    std::optional<restkit::Category> playlist_;
    std::shared_ptr<NowNextUpdater> nowNextUpdater_;
    bool isTabbarItem_ = false;
};

}  // namespace orvio

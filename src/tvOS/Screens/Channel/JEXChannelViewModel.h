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
#include "shared/Config/JEXConfigProvider.h"
#include "tvOS/Components/Aggregation/JEXAggregationPageViewModel.h"
#include "tvOS/Components/NowNext/NowNextUpdater.h"

namespace orvio {

class JEXChannelViewModel final : public JEXCataloguePageViewModel {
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

    const std::optional<restkit::Category>& model() const { return page_; }
    bool isTabbarItem() const { return isTabbarItem_; }
    bool shouldDisplayHeader() const { return shouldDisplayHeader_; }
    /// The hero header view's identifier, registered and dequeued by the screen.
    static std::string headerViewIdentifier();

    // MARK: AnalyticsGTM (the others: the page's, see JEXCataloguePageViewModel)
    std::optional<std::string> contentType() const override { return std::string("channel"); }

private:
    JEXChannelViewModel(std::optional<restkit::Category> model, std::shared_ptr<const JEXConfigProvider> jexConfig,
                        std::shared_ptr<NowNextUpdater> nowNextUpdater);
    void configureSection(const std::function<bool()>& hasActiveProfile);
    /// A tab root's: "home/" and the page's id.
    std::optional<std::string> path() const override;

    bool shouldDisplayHeader_ = false;
    std::optional<restkit::RecommendationModuleV3> recommendationModule_;
    std::optional<restkit::Category> playlist_;
    bool isTabbarItem_ = false;
};

}  // namespace orvio

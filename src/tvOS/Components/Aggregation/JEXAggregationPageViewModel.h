#pragma once
// What the models of the aggregation pages (home, a channel, a category) share: the catalogue page they are built
// from, the viewer's data around it, the sections built from both, the rail lookups and the provider answers that
// follow from them. A page model derives from it, stores its inputs, and builds its sections from the `append...`
// steps in its own order, keeping its own rules (which rails it shows and when, its analytics values).
//
// Continue-watching rails are found by title: the first rail collection titled as the continue-watching
// collection shows progress bars and resume times, whether or not the continue-watching rail itself was built.
//
// `JEXCataloguePageViewModel` adds the analytics description of a page reached by its own address (a channel, a
// category): id, title, href and the values derived from the page's path.
//
// Main queue only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rest-kit/orvio/Categories/Category.h"
#include "rest-kit/recs/V3/RecommendationModuleV3.h"
#include "shared/Analytics/AnalyticsGTM.h"
#include "shared/Config/JEXConfigProvider.h"
#include "shared/DesignSystem/TextStyleItem.h"
#include "tvOS/Components/Aggregation/JEXAggregationViewModelProvider.h"
#include "tvOS/Components/NowNext/NowNextUpdater.h"

namespace orvio {

class JEXAggregationPageViewModel : public JEXAggregationViewModelProvider, public AnalyticsGTM {
public:
    // MARK: JEXAggregationViewModelProvider
    const std::vector<JEXAggregationViewSectionType>& sections() const override { return sections_; }
    std::shared_ptr<const ProgressValuesProvider> progressValuesProvider() const override { return progress_; }
    std::shared_ptr<const JEXNowNextSource> nowNextUpdater() const override { return nowNextUpdater_; }
    /// None: only the home page orders live streams by the viewer's saved list.
    std::vector<restkit::SavedData> sortedLiveStreamSavedData() const override { return {}; }
    std::shared_ptr<const JEXAggregationModelProvider> aggModel() const override { return aggModel_; }
    /// The continue-watching rail.
    bool shouldCardsDisplayProgress(int section) const override { return isRecentlyViewedRail(section); }
    /// The continue-watching rail.
    bool shouldCardsIncludeResumeTime(int section) const override { return isRecentlyViewedRail(section); }

    /// `JEXConfig::shared()`, for the provider and the analytics description alike.
    std::shared_ptr<const JEXConfig> jexConfig() const override;

protected:
    /// `page` becomes the aggregation model when present. `filterConfig` supplies the blocked collections
    /// (default: the shared configuration); `nowNextUpdater` defaults to the shared one.
    JEXAggregationPageViewModel(std::optional<restkit::Category> page,
                                std::shared_ptr<const JEXConfigProvider> filterConfig,
                                std::shared_ptr<NowNextUpdater> nowNextUpdater);

    /// The index of the first rail collection titled as `collection`; none for no collection or no such rail.
    std::optional<int> findSectionIndex(const std::optional<restkit::MixedCollection>& collection) const;
    /// Whether `section` is the one `findSectionIndex` gives for the continue-watching collection.
    bool isRecentlyViewedRail(int section) const;

    // MARK: Building the sections (each appends to `sections_`)

    /// The page's featured collection as the hero header.
    void appendHeader();
    /// The continue-watching rail (with items and a `JEXProgressValuesModel` for progress; it ends with its view-all
    /// card when progress outnumbers the items that came back), then the watchlist rail (with items). Answers how
    /// many rails it appended.
    int appendUserDataRails();
    /// The catalogue rails the filter lets through, in page order, with the recommendations rail (with items, its
    /// context carrying `recommendationModule`) after the first of them.
    void appendCatalogueRails(const std::optional<restkit::RecommendationModuleV3>& recommendationModule);

    std::optional<restkit::Category> page_;
    std::shared_ptr<const JEXAggregationModelProvider> aggModel_;
    std::shared_ptr<const JEXConfigProvider> filterConfig_;
    std::shared_ptr<NowNextUpdater> nowNextUpdater_;
    std::vector<JEXAggregationViewSectionType> sections_;
    std::shared_ptr<const ProgressValuesProvider> progress_;
    std::optional<restkit::MixedCollection> continueWatchingModel_;
    std::optional<restkit::MixedCollection> watchListModel_;
    std::optional<restkit::MixedCollection> recommendationsModel_;
};

/// A page reached by its own address. Its path: the page's `selfHref` without the leading "/" unless an adopter
/// says otherwise; none without a page or an href.
class JEXCataloguePageViewModel : public JEXAggregationPageViewModel {
public:
    /// The page's title in `headlineMedium`, white; none without a page.
    std::optional<TextStyleItem> titleItem() const;

    // MARK: AnalyticsGTM
    /// The page's id.
    std::optional<std::string> id() const override;
    /// The text of `titleItem()`.
    std::optional<std::string> gTitle() const override;
    /// The page's `selfHref`.
    std::optional<std::string> href() const override;
    /// The path, capitalised.
    std::optional<std::string> screenType() const override;
    /// "app://screen/" and the path.
    std::optional<std::string> uri() const override;
    /// The analytics base address, "/" and the path.
    std::optional<std::string> canonicalUrl() const override;

protected:
    using JEXAggregationPageViewModel::JEXAggregationPageViewModel;

    virtual std::optional<std::string> path() const;
};

}  // namespace orvio

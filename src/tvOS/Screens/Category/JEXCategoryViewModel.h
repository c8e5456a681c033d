#pragma once
// The model of one category page, fixed when it is made: the category's featured collection as a carousel rail,
// the first catalogue rail, the recommendations rail, then the other catalogue rails. It supplies the page
// heading (the category's title) and is the page's analytics description.
//
// Main queue only. `empty()` is the placeholder the screen holds until the first load, recognised by identity.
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

class JEXCategoryViewModel final : public JEXAggregationViewModelProvider, public AnalyticsGTM {
public:
    /// `jexConfig` supplies the blocked collections (default: the shared configuration); `nowNextUpdater` defaults
    /// to the shared one (read only here).
    static std::shared_ptr<JEXCategoryViewModel> make(
        restkit::Category model, std::optional<restkit::MixedCollection> recommendations,
        std::optional<restkit::RecommendationModuleV3> recommendationModule,
        std::shared_ptr<const JEXConfigProvider> jexConfig = nullptr,
        std::shared_ptr<NowNextUpdater> nowNextUpdater = nullptr);
    static const std::shared_ptr<JEXCategoryViewModel>& empty();

    const std::optional<restkit::Category>& model() const { return model_; }
    /// The category's title in `headlineMedium`, white; none for the placeholder.
    std::optional<TextStyleItem> titleItem() const;
    /// The heading view's identifier, registered and dequeued by the screen.
    static std::string headerViewIdentifier();

    // MARK: JEXAggregationViewModelProvider
    const std::vector<JEXAggregationViewSectionType>& sections() const override { return sections_; }
    std::shared_ptr<const ProgressValuesProvider> progressValuesProvider() const override { return nullptr; }
    std::shared_ptr<const JEXNowNextSource> nowNextUpdater() const override { return nowNextUpdater_; }
    std::vector<restkit::SavedData> sortedLiveStreamSavedData() const override { return {}; }
    std::shared_ptr<const JEXAggregationModelProvider> aggModel() const override { return aggModel_; }

    // MARK: AnalyticsGTM
    std::shared_ptr<const JEXConfig> jexConfig() const override;
    std::optional<std::string> id() const override;
    std::optional<std::string> contentType() const override { return std::string("category"); }
    std::optional<std::string> gTitle() const override;
    std::optional<std::string> href() const override;
    std::optional<std::string> screenType() const override;
    std::optional<std::string> uri() const override;
    std::optional<std::string> canonicalUrl() const override;

private:
    JEXCategoryViewModel() = default;
    std::optional<std::string> path() const;

    std::shared_ptr<const JEXAggregationModelProvider> aggModel_;
    std::optional<restkit::Category> model_;
    std::vector<JEXAggregationViewSectionType> sections_;
    std::shared_ptr<NowNextUpdater> nowNextUpdater_;
};

}  // namespace orvio

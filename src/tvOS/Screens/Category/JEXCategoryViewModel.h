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
#include "shared/Config/JEXConfigProvider.h"
#include "tvOS/Components/Aggregation/JEXAggregationPageViewModel.h"
#include "tvOS/Components/NowNext/NowNextUpdater.h"

namespace orvio {

class JEXCategoryViewModel final : public JEXCataloguePageViewModel {
public:
    /// `jexConfig` supplies the blocked collections (default: the shared configuration); `nowNextUpdater` defaults
    /// to the shared one (read only here).
    static std::shared_ptr<JEXCategoryViewModel> make(
        restkit::Category model, std::optional<restkit::MixedCollection> recommendations,
        std::optional<restkit::RecommendationModuleV3> recommendationModule,
        std::shared_ptr<const JEXConfigProvider> jexConfig = nullptr,
        std::shared_ptr<NowNextUpdater> nowNextUpdater = nullptr);
    static const std::shared_ptr<JEXCategoryViewModel>& empty();

    const std::optional<restkit::Category>& model() const { return page_; }
    /// The heading view's identifier, registered and dequeued by the screen.
    static std::string headerViewIdentifier();

    // MARK: AnalyticsGTM (the others: the page's, see JEXCataloguePageViewModel)
    std::optional<std::string> contentType() const override { return std::string("category"); }

private:
    using JEXCataloguePageViewModel::JEXCataloguePageViewModel;
};

}  // namespace orvio

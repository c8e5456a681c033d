#include "tvOS/Screens/Category/JEXCategoryViewModel.h"

#include "foundation/Text.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Models/CollectionHelpers.h"
#include "shared/Utilities/StringExtensions.h"
#include "tvOS/Components/HeadingView/JEXReusableHeadingView.h"

namespace orvio {

std::shared_ptr<JEXCategoryViewModel> JEXCategoryViewModel::make(
    restkit::Category model, std::optional<restkit::MixedCollection> recommendations,
    std::optional<restkit::RecommendationModuleV3> recommendationModule,
    std::shared_ptr<const JEXConfigProvider> jexConfig, std::shared_ptr<NowNextUpdater> nowNextUpdater) {
    auto vm = std::shared_ptr<JEXCategoryViewModel>(new JEXCategoryViewModel());
    vm->model_ = std::move(model);
    vm->aggModel_ = aggregationModel(*vm->model_);
    vm->nowNextUpdater_ = nowNextUpdater ? std::move(nowNextUpdater) : NowNextUpdater::shared();
    const auto filter =
        jexConfig ? std::move(jexConfig) : std::shared_ptr<const JEXConfigProvider>(JEXConfig::shared());

    const auto& page = *vm->model_;
    auto& sections = vm->sections_;
    sections.push_back(JEXAggregationViewSectionType::featuredCollection(
        page.featuredCollection, JEXCollectionAnalyticsContext::collection(page.featuredCollection.collectionId)));
    auto collections = filteredCollections(page.collections, *filter);
    auto next = collections.begin();
    if (next != collections.end()) {
        sections.push_back(JEXAggregationViewSectionType::railCollection(
            *next, JEXCollectionAnalyticsContext::collection(next->collectionId), false));
        ++next;
    }
    if (recommendations && !recommendations->items().empty()) {
        sections.push_back(JEXAggregationViewSectionType::railCollection(
            *recommendations, JEXCollectionAnalyticsContext::recommendation(std::move(recommendationModule)), false));
    }
    for (; next != collections.end(); ++next) {
        sections.push_back(JEXAggregationViewSectionType::railCollection(
            *next, JEXCollectionAnalyticsContext::collection(next->collectionId), false));
    }
    return vm;
}

const std::shared_ptr<JEXCategoryViewModel>& JEXCategoryViewModel::empty() {
    static const std::shared_ptr<JEXCategoryViewModel> placeholder = [] {
        auto vm = std::shared_ptr<JEXCategoryViewModel>(new JEXCategoryViewModel());
        vm->nowNextUpdater_ = NowNextUpdater::shared();
        return vm;
    }();
    return placeholder;
}

std::string JEXCategoryViewModel::headerViewIdentifier() {
    return JEXReusableHeadingView::reuseIdentifier;
}

std::optional<TextStyleItem> JEXCategoryViewModel::titleItem() const {
    if (!model_) return std::nullopt;
    return TextStyleItem{model_->title, design::VELTextStyleName::headlineMedium, ui::Color::white()};
}

std::shared_ptr<const JEXConfig> JEXCategoryViewModel::jexConfig() const {
    return JEXConfig::shared();
}

std::optional<std::string> JEXCategoryViewModel::path() const {
    if (!model_ || !model_->selfHref) return std::nullopt;
    return dropLeadingSlash(*model_->selfHref);
}

std::optional<std::string> JEXCategoryViewModel::id() const {
    return model_ ? model_->id : std::nullopt;
}

std::optional<std::string> JEXCategoryViewModel::gTitle() const {
    auto item = titleItem();
    if (!item) return std::nullopt;
    return item->text;
}

std::optional<std::string> JEXCategoryViewModel::href() const {
    return model_ ? model_->selfHref : std::nullopt;
}

std::optional<std::string> JEXCategoryViewModel::screenType() const {
    auto p = path();
    if (!p) return std::nullopt;
    return foundation::text::capitalized(*p);
}

std::optional<std::string> JEXCategoryViewModel::uri() const {
    return uriFormat(AnalyticsURISchemeType::app, path());
}

std::optional<std::string> JEXCategoryViewModel::canonicalUrl() const {
    auto p = path();
    if (!p) return std::nullopt;
    return std::string(JEXConfig::analyticsBaseUri) + "/" + *p;
}

}  // namespace orvio

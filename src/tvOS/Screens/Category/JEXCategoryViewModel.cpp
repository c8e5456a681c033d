/*
 * Builds the page in a fixed order: the base class takes the category and its collaborators, the
 * recommendations are stored, and then the sections are appended, featured rail first. Nothing is
 * added after `make` returns.
 */
#include "tvOS/Screens/Category/JEXCategoryViewModel.h"

#include "tvOS/Components/HeadingView/JEXReusableHeadingView.h"

namespace orvio {

std::shared_ptr<JEXCategoryViewModel> JEXCategoryViewModel::make(
    restkit::Category model, std::optional<restkit::MixedCollection> recommendations,
    std::optional<restkit::RecommendationModuleV3> recommendationModule,
    std::shared_ptr<const JEXConfigProvider> jexConfig, std::shared_ptr<NowNextUpdater> nowNextUpdater) {
    auto vm = std::shared_ptr<JEXCategoryViewModel>(
        new JEXCategoryViewModel(std::move(model), std::move(jexConfig), std::move(nowNextUpdater)));
    // Stored before `appendCatalogueRails`, which is handed the module but not this collection.
    vm->recommendationsModel_ = std::move(recommendations);
    // The featured collection as a carousel rail (no hero header), then the catalogue rails.
    const auto& featured = vm->page_->featuredCollection;
    // `page_` is engaged here because `model` is not optional; only the placeholder lacks a page.
    vm->sections_.push_back(JEXAggregationViewSectionType::featuredCollection(
        featured, JEXCollectionAnalyticsContext::collection(featured.collectionId)));
    vm->appendCatalogueRails(recommendationModule);
    return vm;
}

const std::shared_ptr<JEXCategoryViewModel>& JEXCategoryViewModel::empty() {
    // One static instance, so callers can compare pointers against it.
    static const std::shared_ptr<JEXCategoryViewModel> placeholder(
        new JEXCategoryViewModel(std::nullopt, nullptr, nullptr));
    return placeholder;
}

std::string JEXCategoryViewModel::headerViewIdentifier() {
    return JEXReusableHeadingView::reuseIdentifier;
}

}  // namespace orvio

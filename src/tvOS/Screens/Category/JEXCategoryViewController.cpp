/*
 * Shows a category view model through the inherited collection view and adds one heading above the
 * first section. The model starts as the empty placeholder and is replaced by the setter, which
 * reloads the view; the heading reads its title from the model when it is about to be displayed. A
 * screen view needs both an appearance and a loaded model, so the setter and `viewDidAppear` each
 * take part in reporting it.
 */
#include "tvOS/Screens/Category/JEXCategoryViewController.h"

#include "tvOS/Components/HeadingView/JEXReusableHeadingView.h"
#include "ui/toolkit/NavigationController.h"

namespace orvio {

JEXCategoryViewController::JEXCategoryViewController()
    : JEXAggregationViewController(false), categoryViewModel_(JEXCategoryViewModel::empty()) {}

void JEXCategoryViewController::setCategoryViewModel(std::shared_ptr<JEXCategoryViewModel> model) {
    // Null becomes the placeholder, so the other methods can dereference the model unchecked.
    categoryViewModel_ = model ? std::move(model) : JEXCategoryViewModel::empty();
    mainCV_->reloadData();
    emitScreenViewIfNeeded();
}

double JEXCategoryViewController::topMargin() const {
    return JEXConfig::topSafeMargin;
}

const AnalyticsGTM* JEXCategoryViewController::loadedScreenAnalytics() const {
    // Compared by pointer: what counts is whether the model is the placeholder, not whether it has
    // sections.
    return categoryViewModel_ == JEXCategoryViewModel::empty() ? nullptr : categoryViewModel_.get();
}

void JEXCategoryViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
    configureMainCollectionView();
    // Kind and identifier must match those used in `viewForSupplementaryElement`, or the dequeue
    // finds no registered heading.
    mainCV_->registerSupplementary(
        ui::kElementKindSectionHeader, [] { return JEXReusableHeadingView::create(); },
        JEXCategoryViewModel::headerViewIdentifier());
    configureSpinner();
}

void JEXCategoryViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    screenViewDue();
    mainCV_->reloadData();
}

std::shared_ptr<ui::CollectionReusableView> JEXCategoryViewController::viewForSupplementaryElement(
    ui::CollectionView& view, const std::string&, ui::IndexPath indexPath) {
    return view.dequeueSupplementary(ui::kElementKindSectionHeader, JEXCategoryViewModel::headerViewIdentifier(),
                                     indexPath);
}

void JEXCategoryViewController::willDisplaySupplementaryView(ui::CollectionView&,
                                                             ui::CollectionReusableView& supplementary,
                                                             const std::string&, ui::IndexPath) {
    auto* heading = dynamic_cast<JEXReusableHeadingView*>(&supplementary);
    if (!heading) return;
    // Image and subtitle are reset explicitly, as a dequeued heading may have been used before.
    heading->refreshImage(std::nullopt);
    heading->setLeadingInset(kHeadingLeadingInset);
    heading->refreshTitle(categoryViewModel_->titleItem(), ui::TextAlignment::left);
    heading->refreshSubtitle(std::nullopt);
}

std::optional<ui::Size> JEXCategoryViewController::referenceSizeForHeaderInSection(ui::CollectionView& view,
                                                                                   ui::CollectionViewLayout&,
                                                                                   int section) {
    // Zero size elsewhere keeps the heading from repeating above later rails.
    if (&view != mainCV_.get() || section != 0) return ui::Size{0, 0};
    return ui::Size{mainCV_->frame().size.width, kHeadingHeight};
}

}  // namespace orvio

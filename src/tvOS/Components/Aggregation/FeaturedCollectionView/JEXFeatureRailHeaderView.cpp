/*
 * Shows one featured rail view in the header, pinned to its top and sides at the main screen's
 * height. Each call empties the header first, so null leaves it empty.
 */
#include "tvOS/Components/Aggregation/FeaturedCollectionView/JEXFeatureRailHeaderView.h"

#include "tvOS/Components/Aggregation/FeaturedCollectionView/JEXFeaturedRailView.h"
#include "ui/toolkit/Screen.h"

namespace orvio {

void JEXFeatureRailHeaderView::setFeaturedRailView(std::shared_ptr<JEXFeaturedRailView> view) {
    featuredRailView_ = std::move(view);
    // A copy, so removing subviews can't disturb the loop.
    const auto subviews = this->subviews();
    for (const auto& subview : subviews) subview->removeFromSuperview();
    if (!featuredRailView_) return;
    addSubview(featuredRailView_);
    featuredRailView_->topAnchor().constraintEqualTo(topAnchor())->setActive(true);
    featuredRailView_->leftAnchor().constraintEqualTo(leftAnchor())->setActive(true);
    featuredRailView_->rightAnchor().constraintEqualTo(rightAnchor())->setActive(true);
    // Read once per call; the height is then constant.
    featuredRailView_->heightAnchor()
        .constraintEqualToConstant(ui::Screen::main().bounds().size.height)
        ->setActive(true);
}

}  // namespace orvio

#pragma once
// One category page: a heading with the category's title over the rails of the category view model (no hero
// carousel), laid out by the aggregation controller. It reports the screen view once per appearance (as soon as a
// loaded model is there) and passes selected links on to its delegate.
//
// Main thread only. Made with `ui::make<JEXCategoryViewController>()`.
#include <memory>

#include "tvOS/Components/Aggregation/JEXAggregationViewController.h"
#include "tvOS/Screens/Category/JEXCategoryViewModel.h"

namespace orvio {

class JEXCategoryViewControllerDelegate : public JEXAggregationViewControllerDelegate {};

class JEXCategoryViewController : public JEXAggregationViewController {
public:
    /// The heading's height above the first section.
    static constexpr double kHeadingHeight = 181;
    /// The heading starts where the rails' titles do.
    static constexpr double kHeadingLeadingInset = 90;

    JEXCategoryViewController();
    std::string typeName() const override { return "JEXCategoryViewController"; }

    const std::shared_ptr<JEXCategoryViewModel>& categoryViewModel() const { return categoryViewModel_; }
    /// Reloads the page, then reports the screen view when one is due.
    void setCategoryViewModel(std::shared_ptr<JEXCategoryViewModel> model);

    // MARK: JEXAggregationController
    std::shared_ptr<const JEXAggregationViewModelProvider> aggViewModel() const override { return categoryViewModel_; }
    /// The configuration's top safe margin (60).
    double topMargin() const override;

    /// The heading, whatever kind is asked for.
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElement(ui::CollectionView& view,
                                                                            const std::string& kind,
                                                                            ui::IndexPath indexPath) override;
    /// Fills the heading with the category's title (no image, no subtitle).
    void willDisplaySupplementaryView(ui::CollectionView& view, ui::CollectionReusableView& supplementary,
                                      const std::string& kind, ui::IndexPath indexPath) override;
    /// Section 0 of the main collection view: as wide as it, 181 high; everything else: none.
    std::optional<ui::Size> referenceSizeForHeaderInSection(ui::CollectionView& view, ui::CollectionViewLayout& layout,
                                                            int section) override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    std::weak_ptr<JEXCategoryViewControllerDelegate> delegate;

protected:
    std::shared_ptr<JEXAggregationViewControllerDelegate> aggregationDelegate() const override {
        return delegate.lock();
    }
    const AnalyticsGTM* loadedScreenAnalytics() const override;

private:
    std::shared_ptr<JEXCategoryViewModel> categoryViewModel_;
};

}  // namespace orvio

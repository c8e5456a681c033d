/*
 * Runs a paged row of hero cells on a collection view it owns, acting as that view's data source
 * and delegate. A new model is stored at once, but the row is reloaded later on the main queue,
 * with the model configuring the cells. The host page's scroll offset becomes a visibility from 0
 * to 1, which sets the fade and decides whether a cell coming on screen may start its preview.
 * setUp has to build the subviews before a model, a visibility or a scroll event arrives, since
 * the code handling those uses them without a null check.
 */
#include "tvOS/Components/Aggregation/FeaturedCollectionView/JEXFeaturedRailView.h"

#include <algorithm>
#include <cmath>

#include "dispatch/Queue.h"
#include "shared/Components/TimingCurve/TimingFunction.h"
#include "shared/EnumsOptionsSets/AssetImages.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "tvOS/Components/Aggregation/FeaturedCollectionView/JEXFeaturedRailViewCell.h"
#include "ui/toolkit/CollectionViewLayout.h"
#include "ui/toolkit/Object.h"
#include "ui/toolkit/Screen.h"

namespace orvio {
namespace {

// Both tests against this are strict: a cell shown at 0.6 or less starts no preview, and a
// visibility change to a value above 0.6 stops the running ones.
constexpr double kCarouselPreviewVisibility = 0.6;
// Visibilities of 0.15 and less share the last point of the fade, so it finishes before the
// carousel has wholly left.
constexpr double kCarouselFadeFloor = 0.15;

std::shared_ptr<ui::Constraint> carouselActivate(std::shared_ptr<ui::Constraint> constraint) {
    constraint->setActive(true);
    return constraint;
}

std::vector<std::shared_ptr<JEXFeaturedRailViewCell>> carouselVisibleHeroCells(const ui::CollectionView& view) {
    std::vector<std::shared_ptr<JEXFeaturedRailViewCell>> heroes;
    for (const auto& cell : view.visibleCells()) {
        if (auto hero = std::dynamic_pointer_cast<JEXFeaturedRailViewCell>(cell)) heroes.push_back(hero);
    }
    return heroes;
}

/// Every hero cell the carousel holds: those displayed, and those made ahead while its header is off the screen.
std::vector<std::shared_ptr<JEXFeaturedRailViewCell>> carouselHeroCells(const ui::CollectionView& view) {
    std::vector<std::shared_ptr<JEXFeaturedRailViewCell>> heroes;
    for (const auto& subview : view.subviews())
        if (auto hero = std::dynamic_pointer_cast<JEXFeaturedRailViewCell>(subview)) heroes.push_back(hero);
    return heroes;
}

}  // namespace

std::shared_ptr<JEXFeaturedRailView> JEXFeaturedRailView::make(analytics::AnalyticsEmitter emitter) {
    return ui::make<JEXFeaturedRailView>(std::move(emitter));
}

void JEXFeaturedRailView::setUp() {
    ui::View::setUp();
    configureUI();
}

void JEXFeaturedRailView::configureUI() {
    setBackgroundColor(orvioDarkCharcoal());
    auto layout = ui::make<ui::CollectionViewFlowLayout>();
    layout->setScrollDirection(ui::ScrollDirection::horizontal);
    collectionView_ = ui::make<ui::CollectionView>(ui::Rect{}, layout);
    addSubview(collectionView_);
    carouselActivate(collectionView_->topAnchor().constraintEqualTo(topAnchor()));
    carouselActivate(collectionView_->bottomAnchor().constraintEqualTo(bottomAnchor()));
    carouselActivate(collectionView_->leadingAnchor().constraintEqualTo(leadingAnchor()));
    carouselActivate(collectionView_->trailingAnchor().constraintEqualTo(trailingAnchor()));
    collectionView_->registerCell([] { return ui::make<JEXFeaturedRailViewCell>(); },
                                  JEXFeaturedRailViewCell::reuseIdentifier);
    // shared_from_this needs a shared owner, so this cannot run from the constructor. The
    // collection view gets weak pointers because this view owns it, and strong ones would form a
    // cycle.
    auto self = std::static_pointer_cast<JEXFeaturedRailView>(shared_from_this());
    collectionView_->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>(self));
    collectionView_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(self));
    collectionView_->setDecelerationRate(0.99);
    collectionView_->setBackgroundColor(orvioDarkCharcoal());
    collectionView_->setContentInsetAdjustmentBehavior(ui::ContentInsetAdjustmentBehavior::never);

    pageControl_ = ui::make<ui::PageControl>();
    addSubview(pageControl_);
    carouselActivate(pageControl_->widthAnchor().constraintLessThanOrEqualTo(widthAnchor()));
    carouselActivate(pageControl_->leftAnchor().constraintEqualTo(leftAnchor(), 95));
    // Uses the same third of the height as the cells' text block, which ends a third plus 100
    // above the bottom. On a screen 1080 high the indicator ends 380 above the bottom and the text
    // 460, leaving 80 between them.
    carouselActivate(pageControl_->bottomAnchor().constraintEqualTo(
        bottomAnchor(), -(ui::Screen::main().bounds().size.height / 3 + 20)));
    pageControl_->setBackgroundColor(ui::Color::clear());
    pageControl_->setNumberOfPages(viewModel_ ? viewModel_->numberOfItems() : 0);
    pageControl_->setTransform(ui::AffineTransform::scale(1.5, 1.5));

    orvioLogo_ = ui::make<ui::ImageView>();
    addSubview(orvioLogo_);
    carouselActivate(orvioLogo_->topAnchor().constraintEqualTo(topAnchor(), 36));
    carouselActivate(orvioLogo_->rightAnchor().constraintEqualTo(rightAnchor(), -30));
    carouselActivate(orvioLogo_->widthAnchor().constraintEqualToConstant(225));
    carouselActivate(orvioLogo_->heightAnchor().constraintEqualToConstant(75));
    orvioLogo_->setImage(imageFromAsset(JEXImageAsset::orvioLogo, ui::ImageRenderingMode::alwaysTemplate));
    orvioLogo_->setContentMode(ui::ContentMode::scaleAspectFit);
    orvioLogo_->setTintColor(ui::Color::white());
    orvioLogo_->setIsAccessibilityElement(false);
}

// The model is swapped at once, while the reload waits for the main queue, so a refresh queued by
// an earlier assignment already reads the latest model. The weak pointer lets the view go away
// before its turn comes.
void JEXFeaturedRailView::setViewModel(std::shared_ptr<JEXFeaturedRailViewModel> model) {
    viewModel_ = std::move(model);
    const std::weak_ptr<JEXFeaturedRailView> weak = self<JEXFeaturedRailView>();
    dispatch::Queue::main().async(weak, &JEXFeaturedRailView::refresh);
}

// Cells still on display are configured again by hand after the reload, so that they show the
// current model. Without a model they are left as they are and the page count drops to 0.
void JEXFeaturedRailView::refresh() {
    collectionView_->reloadData();
    collectionView_->updateVisibleCells();
    if (viewModel_) {
        auto self = std::static_pointer_cast<JEXFeaturedRailView>(shared_from_this());
        for (const auto& cell : collectionView_->visibleCells()) {
            const auto indexPath = collectionView_->indexPathForCell(*cell);
            if (indexPath && viewModel_) {
                viewModel_->configureCell(*cell, *indexPath, std::weak_ptr<JEXFeaturedRailViewCellDelegate>(self));
            }
        }
    }
    pageControl_->setNumberOfPages(viewModel_ ? viewModel_->numberOfItems() : 0);
    collectionView_->layoutIfNeeded();
}

void JEXFeaturedRailView::setViewVisibility(double visibility) {
    // The stored value starts at 0, so setting 0 first has no effect.
    if (visibility == viewVisibility_) return;
    viewVisibility_ = visibility;
    const auto heroes = carouselVisibleHeroCells(*collectionView_);
    // With no hero on display the new visibility is still stored, but the page control keeps its
    // alpha, so the indicator and the words fade together.
    if (!heroes.empty()) {
        const double clamped = std::clamp(viewVisibility_, kCarouselFadeFloor, 1.0);
        // Stretches 0.15..1 to 0..1 before easing: a visibility of 0.575 gives (0.575 - 0.15) /
        // 0.85 = 0.5, and 1 gives 1.
        const double t = (clamped - kCarouselFadeFloor) / (1.0 - kCarouselFadeFloor);
        const TimingFunction easeIn({0.42, 0}, {1, 1}, 1.0);
        const double alpha = easeIn.progress(t);
        for (const auto& hero : heroes) hero->setContentAlpha(alpha);
        pageControl_->setAlpha(alpha);
    }
    if (viewVisibility_ > kCarouselPreviewVisibility) {
        for (const auto& hero : heroes) hero->stopVideo();
    }
}

void JEXFeaturedRailView::setupContentOffsetObserver(ui::CollectionView& hostCollectionView) {
    std::weak_ptr<ui::Object> weak = weak_from_this();
    std::weak_ptr<ui::Object> weakHost = hostCollectionView.weak_from_this();
    // The callback holds both views weakly, so the observation keeps neither the page nor the
    // carousel alive. No initial value is asked for, so the visibility stays as it was until the
    // host's offset next changes.
    observer_ = hostCollectionView.contentOffsetObservable().observe(
        [weak, weakHost](const ui::Point& offset) {
            auto self = std::static_pointer_cast<JEXFeaturedRailView>(weak.lock());
            auto host = std::static_pointer_cast<ui::CollectionView>(weakHost.lock());
            if (!self || !host) return;
            const double height = ui::Screen::main().bounds().size.height;
            // Adding the top inset makes the resting position count as zero scroll. With a height
            // of 1080 and an inset of 100, an offset of -100 gives 1 and an offset of 440 gives
            // 0.5. Further scrolling goes below 0 and pulling down goes above 1, hence the clamp.
            const double visibility = (height - (offset.y + host->contentInset().top)) / height;
            self->setViewVisibility(std::clamp(visibility, 0.0, 1.0));
        },
        false);
}

void JEXFeaturedRailView::didEndDisplaying() {
    // The pending preview is cancelled before the running ones are stopped, so that it does not
    // start afterwards.
    if (viewModel_) viewModel_->cancelPlay();
    for (const auto& hero : carouselVisibleHeroCells(*collectionView_)) hero->stopVideo();
}

void JEXFeaturedRailView::didScrollOutOfView() {
    didEndDisplaying();
    // Written directly because the setter would fade the words that are about to be restored.
    // Leaving 0 here also means that the first non-zero visibility on the way back differs from it
    // and fades them again.
    viewVisibility_ = 0;
    for (const auto& hero : carouselHeroCells(*collectionView_)) hero->setContentAlpha(1.0);
    pageControl_->setAlpha(1.0);
}

void JEXFeaturedRailView::emitCollectionViewEvent(ui::IndexPath indexPath) {
    if (!viewModel_ || !viewModel_->aggViewModel()) return;
    // Only the section counts, so moving between heroes of one section reports nothing new.
    // Sections that share a title also count as one.
    const auto event = viewModel_->aggViewModel()->collectionEventContext(indexPath.section);
    if (!event || collectionViewAnalyticsRegister_.contains(event->title)) return;
    analytics::emitCollectionShown(emitter_, event->context);
    collectionViewAnalyticsRegister_.add(event->title);
}

void JEXFeaturedRailView::didTapPlayButton(const JEXLink& link) {
    if (auto d = delegate()) d->didUserInteraction({UserInteraction::Kind::play, link});
}

int JEXFeaturedRailView::numberOfItemsInSection(ui::CollectionView&, int) {
    // The count ignores the section, and without a model the row is empty.
    return viewModel_ ? viewModel_->numberOfItems() : 0;
}

std::shared_ptr<ui::CollectionViewCell> JEXFeaturedRailView::cellForItemAt(ui::CollectionView& view,
                                                                           ui::IndexPath indexPath) {
    auto cell = view.dequeueCell(JEXFeaturedRailViewCell::reuseIdentifier, indexPath);
    // Without a model the dequeued cell is returned unconfigured. The cell gets this view weakly
    // as its delegate, which is how a play tap comes back to didTapPlayButton.
    if (cell && viewModel_) {
        auto self = std::static_pointer_cast<JEXFeaturedRailView>(shared_from_this());
        viewModel_->configureCell(*cell, indexPath, std::weak_ptr<JEXFeaturedRailViewCellDelegate>(self));
    }
    return cell;
}

std::optional<ui::Size> JEXFeaturedRailView::sizeForItemAt(ui::CollectionView& view, ui::CollectionViewLayout&,
                                                           ui::IndexPath) {
    return view.bounds().size;
}

void JEXFeaturedRailView::willDisplay(ui::CollectionView&, ui::CollectionViewCell& cell, ui::IndexPath indexPath) {
    auto hero = std::dynamic_pointer_cast<JEXFeaturedRailViewCell>(cell.shared_from_this());
    // Visibility is 0 until a host offset or a caller sets it, so a cell shown before then gets
    // neither the entrance nor a preview.
    if (!hero || viewVisibility_ <= kCarouselPreviewVisibility) return;
    hero->animate();
    if (viewModel_) viewModel_->playVideo(hero, indexPath);
}

void JEXFeaturedRailView::didEndDisplaying(ui::CollectionView&, ui::CollectionViewCell& cell, ui::IndexPath) {
    if (auto* hero = dynamic_cast<JEXFeaturedRailViewCell*>(&cell)) hero->stopVideo();
}

void JEXFeaturedRailView::didUpdateFocusIn(ui::CollectionView& view,
                                           const ui::CollectionViewFocusUpdateContext& context,
                                           ui::FocusAnimationCoordinator&) {
    // No next index path means that focus is leaving the row, so the row stays where it is and
    // nothing is reported.
    if (!context.nextFocusedIndexPath) return;
    // Turned off so that the animated, centred scroll below is what positions the row. Nothing in
    // this class turns it on again.
    view.setScrollEnabled(false);
    view.scrollToItem(*context.nextFocusedIndexPath,
                      ui::ScrollPosition::centeredHorizontally | ui::ScrollPosition::centeredVertically, true);
    emitCollectionViewEvent(*context.nextFocusedIndexPath);
}

void JEXFeaturedRailView::didScroll(ui::ScrollView& scrollView) {
    const double width = ui::Screen::main().bounds().size.width;
    // Rounds to the nearer page, so the indicator changes halfway through a scroll: with a width
    // of 1920, an offset of 900 is page 0 and 1000 is page 1. This relies on each cell being as
    // wide as the screen.
    pageControl_->setCurrentPage(static_cast<int>(std::round(scrollView.contentOffset().x / width)));
}

}  // namespace orvio

#include "tvOS/Components/Aggregation/JEXAggregationViewController.h"

#include "dispatch/Queue.h"
#include "shared/Components/LinkButton/JEXLinkButton.h"
#include "shared/Environment/AppEnvironment.h"
#include "tvOS/Application/AppEmitterExtensions.h"
#include "ui/toolkit/CollectionViewLayout.h"
#include "ui/toolkit/FocusEngine.h"
#include "ui/toolkit/NavigationController.h"
#include "ui/toolkit/Window.h"

namespace orvio {

namespace {
/// A rail takes two rows of the terminal's drawing: twelve screens of rails above and below fill a terminal of sixty
/// rows and more, wherever the page is scrolled. A rail made ahead holds its cards' words only (their pictures wait
/// for its display), so this costs little.
constexpr double kScreensOfRailsPrepared = 12;
}  // namespace

JEXAggregationViewController::JEXAggregationViewController(bool heroCarousel)
    : emitter(AppEnvironment::currentEmitter()),
      featuredRailView_(heroCarousel ? JEXFeaturedRailView::make(emitter) : nullptr),
      mainCV_(ui::make<ui::CollectionView>(ui::Rect{}, ui::make<ui::CollectionViewFlowLayout>())),
      spinnerView_(ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::large)),
      spinnerContainer_(ui::make<ui::View>(ui::Rect{})) {
    // The rails below the screen are made ahead, as many as a tall terminal's drawing reads; each is asked for
    // again when it comes into view.
    mainCV_->setPreparesCellsAhead(true, kScreensOfRailsPrepared);
    mainCV_->setPreparesSupplementaryViewsAhead(true);
}

void JEXAggregationViewController::refreshAll() {
    mainCV_->reloadData();
}

void JEXAggregationViewController::refreshUserDataRails() {
    // Focus on a card whose cell the reload ends (every cell when the whole page reloads, a turn later): the focus
    // that falls back to the screen goes to the same card again, wherever its rail now is. While a page the screen
    // opened covers it, the card is the one focus goes back to when that page goes.
    std::shared_ptr<ui::View> focused;
    const auto nav = navigationController();
    if ((nav && nav->topViewController().get() != this) || presentedViewController()) {
        focused = focusToRestore();
    } else if (const auto window = mainCV_->focusWindow()) {
        focused = window->focusSystem().focusedView();
    }
    std::optional<int> focusedSection;
    if (focused && focusedCard_) {
        for (const auto& cell : mainCV_->visibleCells()) {
            const auto indexPath = mainCV_->indexPathForCell(*cell);
            if (indexPath && focused->isDescendant(*cell)) focusedSection = indexPath->section;
        }
    }
    if (focusedSection) {
        const auto inPlace = userDataSectionsReloadedInPlace(*mainCV_);
        restoringFocus_ = !inPlace || inPlace->contains(*focusedSection);
    }
    refreshKolvoContents(*mainCV_);
}

void JEXAggregationViewController::rememberFocusedCard(int mainSection, ui::IndexPath railIndexPath) {
    const auto model = aggViewModel();
    const auto& sections = model->sections();
    if (mainSection < 0 || mainSection >= static_cast<int>(sections.size())) return;
    const auto link = model->cardLink(mainSection, railIndexPath);
    focusedCard_ = FocusedCard{sections[static_cast<std::size_t>(mainSection)], railIndexPath,
                               link ? std::optional<std::string>(link->path()) : std::nullopt};
}

std::optional<int> JEXAggregationViewController::focusedCardSection() const {
    if (!focusedCard_) return std::nullopt;
    const auto& rail = focusedCard_->rail;
    const auto& sections = aggViewModel()->sections();
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (isSameRail(sections[i], rail)) return static_cast<int>(i);
    }
    return std::nullopt;
}

std::optional<ui::IndexPath> JEXAggregationViewController::focusedCardItem(int mainSection) const {
    const auto model = aggViewModel();
    const int railSections = model->railNumberOfSection(mainSection);
    if (focusedCard_->link) {
        for (int s = 0; s < railSections; ++s) {
            for (int i = 0; i < model->railCount(mainSection, s); ++i) {
                const auto link = model->cardLink(mainSection, {s, i});
                if (link && link->path() == *focusedCard_->link) return ui::IndexPath{s, i};
            }
        }
    }
    // The card has gone: the one now where it was, else the rail's last.
    for (int s = std::min(focusedCard_->item.section, railSections - 1); s >= 0; --s) {
        const int count = model->railCount(mainSection, s);
        if (count == 0) continue;
        const int item = s == focusedCard_->item.section ? std::min(focusedCard_->item.item, count - 1) : count - 1;
        return ui::IndexPath{s, item};
    }
    return std::nullopt;
}

std::optional<ui::IndexPath> JEXAggregationViewController::indexPathForPreferredFocusedView(ui::CollectionView& view) {
    if (!isRestoringFocus()) return std::nullopt;
    const int section = *focusedCardSection();
    if (&view == mainCV_.get()) return ui::IndexPath{section, 0};
    const auto main = mainIndexPath(view);
    if (!main || main->section != section) return std::nullopt;
    return focusedCardItem(section);
}

std::vector<std::shared_ptr<ui::FocusEnvironment>> JEXAggregationViewController::preferredFocusEnvironments() const {
    if (isRestoringFocus()) return {mainCV_};
    return ui::ViewController::preferredFocusEnvironments();
}

void JEXAggregationViewController::didSelectNavigationLink(const JEXLink& link) {
    if (auto d = aggregationDelegate()) d->didSelectNavigationLink(link);
}

void JEXAggregationViewController::didUserInteraction(const JEXFeaturedRailViewUserInteraction& type) {
    if (type.kind == JEXFeaturedRailViewUserInteraction::Kind::play) didSelectNavigationLink(type.link);
}

void JEXAggregationViewController::didDismissViewController(ui::ViewController&) {
    if (auto d = aggregationDelegate()) d->didDismissViewController(*this);
}

void JEXAggregationViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    restoringFocus_ = false;
    register_.reset();
    if (featuredRailView_) featuredRailView_->didEndDisplaying();
}

void JEXAggregationViewController::didUpdateFocusIn(ui::CollectionView& view,
                                                    const ui::CollectionViewFocusUpdateContext& context,
                                                    ui::FocusAnimationCoordinator&) {
    if (featuredRailView_ && std::dynamic_pointer_cast<JEXLinkButton>(context.focus.nextFocusedView)) {
        std::weak_ptr<ui::CollectionView> main = mainCV_;
        dispatch::Queue::main().async(main, &ui::CollectionView::setContentOffset, ui::Point{0, 0}, true);
    }
    if (&view != mainCV_.get() && context.nextFocusedIndexPath) {
        if (const auto main = mainIndexPath(view)) rememberFocusedCard(main->section, *context.nextFocusedIndexPath);
        restoringFocus_ = false;
    }
    aggDidUpdateFocusIn(view, context);
}

void JEXAggregationViewController::didEndDisplayingSupplementaryView(ui::CollectionView& view,
                                                                     ui::CollectionReusableView& header,
                                                                     const std::string&, ui::IndexPath) {
    if (!featuredRailView_) return;
    // (A reload ends it where it stands.)
    if (header.frame().intersects(view.bounds()))
        featuredRailView_->didEndDisplaying();
    else
        featuredRailView_->didScrollOutOfView();
}

void JEXAggregationViewController::screenViewDue() {
    shouldEmitScreenView_ = true;
    emitScreenViewIfNeeded();
}

void JEXAggregationViewController::emitScreenViewIfNeeded() {
    if (!shouldEmitScreenView_) return;
    const AnalyticsGTM* screen = loadedScreenAnalytics();
    if (!screen) return;
    emitScreenViewEventAndCheckReconsentStatus(emitter, *screen);
    shouldEmitScreenView_ = false;
}

}  // namespace orvio

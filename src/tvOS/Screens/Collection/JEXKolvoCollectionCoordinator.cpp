/*
 * Runs a grid through a cycle of appearance, request and answer. An appearance first lays locally
 * saved places over the held cards, then asks for the list; the answer comes back on the main
 * queue and ends in didLoad or didFail. The progress values, the save mark and the controller's
 * model belong together: the mark dates the values, and the values decide both what the cards show
 * and where a chosen card resumes. The watchlist takes the same path without progress values, so
 * it has nothing to overlay and its links go out unchanged.
 */
#include "tvOS/Screens/Collection/JEXKolvoCollectionCoordinator.h"

#include "dispatch/Queue.h"
#include "shared/Config/GenericError.h"
#include "shared/Routing/LinkQuery.h"
#include "tvOS/Application/JEXKolvoManager.h"
#include "tvOS/Components/UserDataRails/JEXSavedPlaces.h"

namespace orvio {

namespace {

// Joins the fixed texts and analytics context of a kind to a list of cards. Loads and overlays
// both build their model here, so a refreshed grid differs from the last only in its cards and
// progress.
std::shared_ptr<const JEXCollectionViewModel> kolvoCollectionViewModel(
    JEXKolvoCollectionCoordinator::KolvoType type, std::vector<restkit::MixedCollection::Item> sections,
    std::shared_ptr<const ProgressValuesProvider> progress) {
    using C = JEXKolvoCollectionCoordinator;
    return std::make_shared<const JEXCollectionViewModel>(std::move(sections), C::title(type), C::descriptionText(type),
                                                          std::move(progress), JEXConfig::shared(),
                                                          C::analyticsContext(type));
}

}  // namespace

std::optional<JEXKolvoCollectionCoordinator::KolvoType> JEXKolvoCollectionCoordinator::asKolvoType(
    const JEXScreenType& screenType) {
    if (screenType.is<JEXScreenType::Watchlist>()) return KolvoType::watchlist;
    if (screenType.is<JEXScreenType::ContinueWatching>()) return KolvoType::continueWatching;
    return std::nullopt;
}

// Whatever is not the watchlist is taken as continue watching, here and in the text functions
// below, so a third kind would need its own case in each of them.
JEXScreenType JEXKolvoCollectionCoordinator::asScreenType(KolvoType type) {
    if (type == KolvoType::watchlist) return JEXScreenType::Watchlist{};
    return JEXScreenType::ContinueWatching{};
}

std::string JEXKolvoCollectionCoordinator::title(KolvoType type) {
    return type == KolvoType::watchlist ? "Watchlist" : "Continue watching";
}

std::string JEXKolvoCollectionCoordinator::analyticsTitle(KolvoType type) {
    return type == KolvoType::watchlist ? "Watchlist" : "Continue Watching";
}

std::string JEXKolvoCollectionCoordinator::analyticsScreenType(KolvoType type) {
    return type == KolvoType::watchlist ? "Watchlist" : "Continue_Watching";
}

std::shared_ptr<const JEXCollectionGridAnalyticsContext> JEXKolvoCollectionCoordinator::analyticsContext(
    KolvoType type) {
    // The screen's own link path: "/watchlist" or "/continue-watching".
    const std::string path = type == KolvoType::watchlist ? "watchlist" : "continue-watching";
    // The suffix differs from the link path: the watchlist reports the base URI plus
    // "/your/watchlist" beside the path "watchlist", and continue watching reports "/continue"
    // beside "continue-watching".
    const std::string suffix = type == KolvoType::watchlist ? "your/watchlist" : "continue";
    return std::make_shared<const JEXCollectionGridAnalyticsContext>(
        JEXConfig::shared(), path, analyticsTitle(type), std::string(JEXConfig::analyticsBaseUri) + "/" + suffix,
        JEXCollectionGridAnalyticsContext::generateURI(AnalyticsURISchemeType::app, path), analyticsScreenType(type),
        std::string("screen"));
}

std::shared_ptr<JEXKolvoCollectionCoordinator> JEXKolvoCollectionCoordinator::make(
    const JEXScreenType& screenType, std::shared_ptr<JEXKolvoInteractable> kolvo) {
    auto type = asKolvoType(screenType);
    if (!type) return nullptr;
    auto coordinator = std::make_shared<JEXKolvoCollectionCoordinator>(
        screenType, *type, kolvo ? std::move(kolvo) : std::shared_ptr<JEXKolvoInteractable>(JEXKolvoManager::shared()));
    // The delegate is held weakly and needs a shared_ptr that already owns the coordinator, so
    // this cannot move into the constructor. A coordinator constructed directly gets no callbacks
    // from its grid until a delegate is set. The weak hold also avoids an ownership cycle, since
    // the coordinator owns the controller.
    coordinator->vc_->setDelegate(std::static_pointer_cast<JEXCollectionViewControllerDelegate>(coordinator));
    return coordinator;
}

JEXKolvoCollectionCoordinator::JEXKolvoCollectionCoordinator(JEXScreenType screenType, KolvoType kolvoType,
                                                             std::shared_ptr<JEXKolvoInteractable> kolvo)
    : JEXScreenCoordinator(std::move(screenType)),
      vc_(ui::make<JEXCollectionViewController>()),
      kolvoType_(kolvoType),
      kolvo_(std::move(kolvo)) {}

void JEXKolvoCollectionCoordinator::fetchKolvo() {
    // The callbacks capture only this weak reference, so a pending request does not keep the
    // coordinator alive.
    std::weak_ptr<JEXKolvoCollectionCoordinator> weak =
        std::static_pointer_cast<JEXKolvoCollectionCoordinator>(shared_from_this());
    const auto type = kolvoType_;
    if (type == KolvoType::continueWatching) {
        // Read before the request goes out. A place saved while the request is running may be
        // absent from the answer; with a mark read afterwards it would pass for included and the
        // overlay would skip it.
        const auto mark = kolvo_->progressSaveMark();
        kolvo_->listRecentVideoEntries(
            kRecentVideosLimit, false,
            [weak, type, mark](const core::Result<JEXProgressValuesModel, JEXKolvoInteractError>& r) {
                // The result arrives by reference, so it is copied into the block, which may run
                // after the callback has returned.
                dispatch::Queue::main().async(weak, [type, mark, r](JEXKolvoCollectionCoordinator& self) {
                    if (!r) {
                        self.didFail(r.error());
                        return;
                    }
                    auto progress = std::make_shared<const JEXProgressValuesModel>(*r);
                    // An answer without items gives an empty grid, not an error.
                    auto cards = progress->aggregationItems.value_or(std::vector<restkit::MixedCollection::Item>{});
                    self.didLoad(kolvoCollectionViewModel(type, std::move(cards), progress), progress);
                    // The mark is stored only together with the progress it dates. A failed load
                    // leaves the older pair in place, so later overlays still start from the right
                    // read.
                    self.progressMark_ = mark;
                });
            });
        return;
    }
    kolvo_->listWatchlistEntries(
        [weak, type](const core::Result<JEXKolvoInteractable::Items, JEXKolvoInteractError>& r) {
            dispatch::Queue::main().async(weak, [type, r](JEXKolvoCollectionCoordinator& self) {
                if (!r) {
                    self.didFail(r.error());
                    return;
                }
                // Without a provider the cards show no progress, and showSavedPlaces() returns at
                // its first check.
                self.didLoad(kolvoCollectionViewModel(type, *r, nullptr), nullptr);
            });
        });
}

void JEXKolvoCollectionCoordinator::viewDidAppear() {
    // Comes first because it works on held data: the cards can show a newly saved place while the
    // request is under way. The answer then replaces the whole model.
    showSavedPlaces();
    fetchKolvo();
}

void JEXKolvoCollectionCoordinator::showSavedPlaces() {
    // Held progress means didLoad() has run, so the controller has a loaded model whose cards can
    // be reused below.
    if (!progressValuesProvider_) return;
    auto progress = withPlacesSavedSince(*kolvo_, progressValuesProvider_, progressMark_);
    // Getting the same pointer back means there is nothing new to show, and returning here spares
    // a reload of the grid.
    if (progress == progressValuesProvider_) return;
    // The mark is left as it was, so the next overlay again covers the saves since the last read,
    // not just those since this overlay.
    didLoad(kolvoCollectionViewModel(kolvoType_, vc_->viewModel()->sections(), progress), progress);
}

void JEXKolvoCollectionCoordinator::didLoad(std::shared_ptr<const JEXCollectionViewModel> viewModel,
                                            std::shared_ptr<const ProgressValuesProvider> progress) {
    // The model and the provider are replaced in one call, so the progress on the cards and the
    // resume time in their links come from the same values.
    vc_->setViewModel(std::move(viewModel));
    progressValuesProvider_ = std::move(progress);
}

void JEXKolvoCollectionCoordinator::didFail(const JEXKolvoInteractError& error) {
    // The actual reason is carried in this error's description; the title and message passed with
    // it are the generic ones.
    auto described = foundation::Error::make(
        "JEXKolvoInteractError", 0,
        {{std::string(foundation::kLocalizedDescriptionKey), foundation::UserInfoValue{error.localizedDescription()}}});
    // Presented from the grid itself: the grid is shown full screen over the window's root, where an alert
    // presented from the root would stay out of sight behind it.
    displayErrorMessage(*described, std::string(GenericError::title), std::string(GenericError::message), vc_);
}

// Each lookup that finds nothing hands the link back as it came. A saved position of 754 seconds
// adds play=1 and resumeTime=754; a position of 0 is still a position and adds resumeTime=0.
JEXLink JEXKolvoCollectionCoordinator::rewriteLinkWithResumeTime(const JEXLink& link) const {
    auto screenType = resolveLinkToScreenType(link, {.allowApiRemapping = true, .isExternalLink = false});
    if (!screenType) return link;
    auto ids = screenType->toShowSeriesVideoIds();
    if (!ids || !ids->videoId) return link;
    if (!progressValuesProvider_) return link;
    auto seconds = progressValuesProvider_->progressTime(ids->videoId);
    if (!seconds) return link;
    return JEXLink(appendingLinkQuery(link.path(), {{"play", "1"}, {"resumeTime", std::to_string(*seconds)}}));
}

void JEXKolvoCollectionCoordinator::didSelectNavigationLink(const JEXLink& link) {
    // The position is looked up when the card is chosen, not when it is built, so the link uses
    // the progress held at that moment, overlaid places included.
    const JEXLink routed = kolvoType_ == KolvoType::continueWatching ? rewriteLinkWithResumeTime(link) : link;
    performStandardNavigationRouting(routed, true, JEXRoutingPresentType::navPush());
}

}  // namespace orvio

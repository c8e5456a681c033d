/*
 * Loads the live channels for the Watch Live screen and answers its requests. The screen asks for
 * a load through its delegate; the catalogue collection and the viewer's saved streams are then
 * fetched as a pair, ordered on the main queue and handed back as a new model. A failure of either
 * request ends in one alert. The coordinator must be owned by a shared pointer, as its handlers
 * take weak references to itself, so it is created through the factory.
 */
#include "tvOS/Screens/WatchLive/JEXWatchLiveCoordinator.h"

#include <algorithm>

#include "dispatch/Queue.h"
#include "rest-kit/orvio/Endpoints/EndpointTable.h"
#include "rx/Sources.h"
#include "shared/Config/GenericError.h"
#include "shared/Models/CollectionHelpers.h"
#include "shared/Networking/OrvioAPIContext.h"
#include "tvOS/Application/JEXKolvoManager.h"
#include "tvOS/Components/NowNext/NowNextUpdater.h"

namespace orvio {

std::shared_ptr<JEXWatchLiveCoordinator> JEXWatchLiveCoordinator::make(
    const JEXScreenType& screenType, std::shared_ptr<JEXKolvoInteractable> kolvo,
    std::shared_ptr<const JEXNowNextSource> nowNext) {
    // Any other screen type is refused before the shared dependencies are touched.
    if (!screenType.is<JEXScreenType::WatchLive>()) return nullptr;
    if (!kolvo) kolvo = JEXKolvoManager::shared();
    if (!nowNext) nowNext = NowNextUpdater::shared();
    auto coordinator = std::make_shared<JEXWatchLiveCoordinator>(screenType, std::move(kolvo), std::move(nowNext));
    // The delegate can only be set once the shared pointer exists, so this cannot move into the
    // constructor. The screen keeps it weakly, so the coordinator and its screen do not own each
    // other.
    coordinator->vc_->setDelegate(std::static_pointer_cast<JEXWatchLiveViewControllerDelegate>(coordinator));
    coordinator->vc_->setTitle(std::string(kTitle));
    return coordinator;
}

// The collection's identifier is read from the configuration once, here; every later load by this
// coordinator uses the same resource.
JEXWatchLiveCoordinator::JEXWatchLiveCoordinator(JEXScreenType screenType, std::shared_ptr<JEXKolvoInteractable> kolvo,
                                                 std::shared_ptr<const JEXNowNextSource> nowNext)
    : JEXScreenCoordinator(std::move(screenType)),
      vc_(ui::make<JEXWatchLiveViewController>()),
      kolvo_(std::move(kolvo)),
      nowNext_(std::move(nowNext)),
      collectionLoader_(restkit::Endpoint::collection(JEXConfig::shared()->watchliveCollectionID(), false,
                                                      OrvioAPIContext(std::nullopt))) {}

// Takes the saved entries by value because it sorts them. Entries B with order 2, A with order 1
// and C with order 2 give the keys A, B, C: the stable sort leaves B before C, as they came in.
JEXWatchLiveCoordinator::Items JEXWatchLiveCoordinator::orderedStreams(const Items& items,
                                                                       std::vector<restkit::SavedData> saved) {
    std::stable_sort(saved.begin(), saved.end(),
                     [](const restkit::SavedData& a, const restkit::SavedData& b) { return a.order < b.order; });
    std::vector<std::string> keys;
    keys.reserve(saved.size());
    for (const auto& entry : saved) keys.push_back(entry.key);
    return reorderStreams(items, keys);
}

// With no loader the publisher finishes without a value, so no model is built from it. Otherwise
// whatever error the resource reports becomes `failedToLoad`.
rx::Publisher<JEXWatchLiveCoordinator::Items, JEXWatchLiveCoordinatorError>
JEXWatchLiveCoordinator::livestreamPublisher() {
    if (!collectionLoader_) return rx::Empty<Items, JEXWatchLiveCoordinatorError>();
    return collectionLoader_->resourceLoader()
        .map([](const restkit::MixedCollection& collection) { return collection.items(); })
        .mapError([](const foundation::ErrorPtr&) { return JEXWatchLiveCoordinatorError::failedToLoad; });
}

// The zip gives a value only when both requests have answered, so the catalogue is never shown
// without the viewer's order; if either fails, the whole load fails.
rx::Publisher<JEXWatchLiveCoordinator::Items, JEXWatchLiveCoordinatorError>
JEXWatchLiveCoordinator::watchLiveServiceAPIs() {
    auto catalogue = livestreamPublisher();
    // Zip needs one error type on both sides, hence this mapping. The distinct case does not reach
    // the subscriber, as the last step below turns every error into `failedToLoad`.
    auto saved = kolvo_->listLivestreams().mapError(
        [](const JEXKolvoInteractError&) { return JEXWatchLiveCoordinatorError::failToInitiliseLoader; });
    // The hop to the main queue comes before the ordering and the subscriber, which touches the
    // screen.
    return catalogue.zip(saved)
        .receiveOn(rx::Scheduler(dispatch::Queue::main()))
        .map([](const std::tuple<Items, std::vector<restkit::SavedData>>& pair) {
            return orderedStreams(std::get<0>(pair), std::get<1>(pair));
        })
        .mapError([](const JEXWatchLiveCoordinatorError&) { return JEXWatchLiveCoordinatorError::failedToLoad; });
}

void JEXWatchLiveCoordinator::fetchLiveStreams() {
    vc_->showSpinner(true);
    // The subscription is stored in this object, so a strong capture in its handlers would form a
    // cycle and keep the coordinator alive.
    std::weak_ptr<JEXWatchLiveCoordinator> weak = std::static_pointer_cast<JEXWatchLiveCoordinator>(shared_from_this());
    // Replacing the subscription cancels the previous load: its handlers never run.
    cancellable_ = watchLiveServiceAPIs().sink(
        [weak](const Items& items) {
            if (auto self = weak.lock()) {
                self->vc_->setViewModel(
                    std::make_shared<const JEXWatchLiveViewModel>(items, JEXConfig::shared(), self->nowNext_));
            }
        },
        [weak](const rx::Completion<JEXWatchLiveCoordinatorError>& completion) {
            // The spinner goes when the load completes, not when the items arrive, so a load that
            // finishes without a value clears it too.
            auto self = weak.lock();
            if (!self) return;
            if (completion.isFailure()) {
                self->vc_->showSpinner(false);
                self->showLoadError();
            }
            self->vc_->showSpinner(false);
        });
}

// The viewer sees the generic title and message whichever request failed; the error object carries
// the enum's value, 1 for `failedToLoad`.
void JEXWatchLiveCoordinator::showLoadError() {
    auto error = foundation::Error::make("JEXWatchLiveCoordinatorError",
                                         static_cast<std::int64_t>(JEXWatchLiveCoordinatorError::failedToLoad));
    displayErrorMessage(*error, std::string(GenericError::title), std::string(GenericError::message), vc_,
                        std::vector<std::shared_ptr<ui::AlertAction>>{okDismissAction()});
}

// The handler holds the coordinator weakly: an open alert does not keep it alive, and pressing OK
// after it is gone does nothing.
std::shared_ptr<ui::AlertAction> JEXWatchLiveCoordinator::okDismissAction() {
    std::weak_ptr<JEXWatchLiveCoordinator> weak = std::static_pointer_cast<JEXWatchLiveCoordinator>(shared_from_this());
    return ui::AlertAction::make("OK", ui::AlertAction::Style::defaultStyle, [weak](ui::AlertAction&) {
        if (auto self = weak.lock()) self->navigateToPreviousScreenOrAppInitialScreen();
    });
}

void JEXWatchLiveCoordinator::didSelectNavigationLink(const JEXLink& link) {
    performDeeplinkNavigationRouting(link, true, JEXRoutingPresentType::navPush());
}

}  // namespace orvio

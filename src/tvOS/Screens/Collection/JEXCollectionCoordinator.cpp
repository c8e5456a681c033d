/*
 * Loads one collection for the grid screen and routes the links chosen there. make() wires the
 * view controller to the coordinator, and performNetworkApiCalls turns the spinner on and starts
 * the request. The answer is stored on the main queue before the dispatch group is left, and the
 * group then calls didFinishLoading, which hands over the model or raises the generic error.
 */
#include "tvOS/Screens/Collection/JEXCollectionCoordinator.h"

#include "dispatch/Queue.h"
#include "rest-kit/orvio/Endpoints/EndpointTable.h"
#include "shared/Networking/OrvioAPIContext.h"
#include "shared/Protocols/JEXGenericErrorHandler.h"

namespace orvio {

std::shared_ptr<JEXCollectionCoordinator> JEXCollectionCoordinator::make(const JEXScreenType& screenType) {
    const auto* collection = screenType.as<JEXScreenType::Collection>();
    if (!collection) return nullptr;
    auto coordinator = std::make_shared<JEXCollectionCoordinator>(screenType, collection->collectionId);
    // Set here and not in the constructor, because a shared_ptr to the coordinator exists only
    // once make_shared has returned.
    coordinator->vc_->setDelegate(std::static_pointer_cast<JEXCollectionViewControllerDelegate>(coordinator));
    coordinator->observeReconsent(*coordinator);
    return coordinator;
}

JEXCollectionCoordinator::JEXCollectionCoordinator(JEXScreenType screenType, std::string collectionId)
    : JEXScreenCoordinator(std::move(screenType)),
      vc_(ui::make<JEXCollectionViewController>()),
      collectionId_(std::move(collectionId)) {}

void JEXCollectionCoordinator::performNetworkApiCalls() {
    vc_->showSpinner(true);
    if (!fetchCollectionEndpoint()) {
        // Nothing will answer: say so now rather than leave the spinner turning.
        vc_->showSpinner(false);
        handleGenericError(std::static_pointer_cast<JEXScreenCoordinator>(shared_from_this()));
        return;
    }
    std::weak_ptr<JEXCollectionCoordinator> weak =
        std::static_pointer_cast<JEXCollectionCoordinator>(shared_from_this());
    // Must follow the enter() in fetchCollectionEndpoint: a group that nothing has entered
    // notifies at once, before a model or an error is stored.
    dispatchGroup_.notify(dispatch::Queue::main(), weak, &JEXCollectionCoordinator::didFinishLoading);
}

bool JEXCollectionCoordinator::fetchCollectionEndpoint() {
    auto resource = restkit::Endpoint::collection(collectionId_, true, OrvioAPIContext(std::nullopt));
    // Returns before enter(), so a request that was not built leaves the group balanced.
    if (!resource) return false;
    dispatchGroup_.enter();
    std::weak_ptr<JEXCollectionCoordinator> weak =
        std::static_pointer_cast<JEXCollectionCoordinator>(shared_from_this());
    // The callbacks hold their own copy of the group, so it can be left even when the coordinator
    // is gone.
    auto group = dispatchGroup_;
    resource->load([weak, group](const core::Result<restkit::MixedCollection, restkit::LoaderError>& result) {
        // Stored on the main queue, then the group is left: the notification reads what was stored.
        dispatch::Queue::main().asyncAlways(weak, [group, result](JEXCollectionCoordinator* self) {
            // Null once the coordinator is gone: the result is dropped, but the group is still
            // left below.
            if (self) {
                if (result) {
                    self->collectionModel_ = *result;
                } else {
                    // The underlying error is kept when there is one; otherwise a new error with
                    // code 0 carries the loader error's description.
                    auto wrapped = result.error().wrappedError();
                    self->error_ = wrapped ? wrapped
                                           : foundation::Error::make(
                                                 "restkit.LoaderError", 0,
                                                 {{std::string(foundation::kLocalizedDescriptionKey),
                                                   foundation::UserInfoValue{result.error().localizedDescription()}}});
                }
            }
            group.leave();
        });
    });
    return true;
}

void JEXCollectionCoordinator::didFinishLoading() {
    vc_->showSpinner(false);
    if (collectionModel_) {
        vc_->setViewModel(std::make_shared<const JEXCollectionViewModel>(*collectionModel_));
    } else if (error_) {
        // error_ only decides that the alert is raised; the handler receives the coordinator, not
        // the error.
        handleGenericError(std::static_pointer_cast<JEXScreenCoordinator>(shared_from_this()));
    }
}

void JEXCollectionCoordinator::didSelectNavigationLink(const JEXLink& link) {
    performStandardNavigationRouting(link);
}

}  // namespace orvio

#include "tvOS/Screens/ChannelsCategories/JEXChannelsCategoryCoordinator.h"

#include "dispatch/Queue.h"
#include "rest-kit/orvio/Endpoints/EndpointTable.h"
#include "shared/Config/GenericError.h"
#include "shared/Networking/OrvioAPIContext.h"

namespace orvio {

namespace {

foundation::ErrorPtr channelsCategoriesLoadError(const restkit::LoaderError& error) {
    if (auto wrapped = error.wrappedError()) return wrapped;
    return foundation::Error::make(
        "restkit.LoaderError", 0,
        {{std::string(foundation::kLocalizedDescriptionKey), foundation::UserInfoValue{error.localizedDescription()}}});
}

}  // namespace

std::shared_ptr<JEXChannelsCategoryCoordinator> JEXChannelsCategoryCoordinator::make(const JEXScreenType& screenType,
                                                                                     Dependencies dependencies) {
    if (!screenType.is<JEXScreenType::ChannelsCategories>()) return nullptr;
    auto coordinator = std::make_shared<JEXChannelsCategoryCoordinator>(screenType, std::move(dependencies));
    coordinator->vc_->setTitle(std::string(kTitle));
    coordinator->vc_->setDelegate(std::static_pointer_cast<JEXChannelsCategoryViewControllerDelegate>(coordinator));
    coordinator->observeReconsent(*coordinator);
    return coordinator;
}

JEXChannelsCategoryCoordinator::JEXChannelsCategoryCoordinator(JEXScreenType screenType, Dependencies dependencies)
    : JEXScreenCoordinator(std::move(screenType)),
      deps_(std::move(dependencies)),
      vc_(ui::make<JEXChannelsCategoryViewController>()) {
    if (!deps_.navigationList) {
        deps_.navigationList = [](restkit::NavigationType type) {
            return restkit::Endpoint::navigation(type, OrvioAPIContext(std::nullopt));
        };
    }
}

void JEXChannelsCategoryCoordinator::start() {
    fetchNetworkEndpoints();
}

void JEXChannelsCategoryCoordinator::fetchNetworkEndpoints() {
    vc_->showSpinner(true);
    channelsModel_.reset();
    categoriesModel_.reset();
    // Every fetch shares the group, so the notification of a fetch that this one replaces may already be queued
    // (both its answers in): numbering the fetches lets that notification, and any answer still on its way, see
    // that it is stale instead of reading this fetch's cleared lists as a list that could not be requested.
    const std::uint64_t fetch = ++currentFetch_;
    performModelFetch(restkit::NavigationType::Channels, fetch);
    performModelFetch(restkit::NavigationType::Categories, fetch);
    std::weak_ptr<JEXChannelsCategoryCoordinator> weak =
        std::static_pointer_cast<JEXChannelsCategoryCoordinator>(shared_from_this());
    dispatchGroup_.notify(dispatch::Queue::main(), weak, &JEXChannelsCategoryCoordinator::didFinishFetch, fetch);
}

void JEXChannelsCategoryCoordinator::performModelFetch(restkit::NavigationType type, std::uint64_t fetch) {
    dispatchGroup_.enter();
    auto resource = deps_.navigationList(type);
    if (!resource) {
        dispatchGroup_.leave();
        return;
    }
    std::weak_ptr<JEXChannelsCategoryCoordinator> weak =
        std::static_pointer_cast<JEXChannelsCategoryCoordinator>(shared_from_this());
    auto group = dispatchGroup_;
    resource->load([weak, type, group,
                    fetch](const core::Result<restkit::NavigationList, restkit::LoaderError>& result) {
        // The answer arrives on the session's callback queue: it is stored on the main queue, and only then does
        // the load leave the group, so the group's notification sees it. A replaced fetch's answer is dropped.
        dispatch::Queue::main().asyncAlways(weak, [type, group, fetch, result](JEXChannelsCategoryCoordinator* self) {
            if (self && fetch == self->currentFetch_) {
                if (result) {
                    (type == restkit::NavigationType::Channels ? self->channelsModel_ : self->categoriesModel_) =
                        *result;
                } else {
                    self->error_ = channelsCategoriesLoadError(result.error());
                }
            }
            group.leave();
        });
    });
}

void JEXChannelsCategoryCoordinator::didFinishFetch(std::uint64_t fetch) {
    if (fetch != currentFetch_) return;  // a newer fetch shows its own result
    vc_->showSpinner(false);
    if (channelsModel_ && categoriesModel_) {
        vc_->setViewModel(std::make_shared<const JEXChannelsCategoryViewModel>(*channelsModel_, *categoriesModel_,
                                                                               JEXConfig::shared()));
        return;
    }
    if (error_) {
        displayErrorMessage(*error_, std::string(GenericError::title), std::string(GenericError::message));
        return;
    }
    displayAlertMessage(std::string(kNoContentTitle), std::string(kNoContentMessage));
}

void JEXChannelsCategoryCoordinator::didSelectNavigationLink(const JEXLink& link) {
    performStandardNavigationRouting(link, true,
                                     JEXRoutingPresentType::modal(ui::ModalPresentationStyle::fullScreen, true));
}

}  // namespace orvio

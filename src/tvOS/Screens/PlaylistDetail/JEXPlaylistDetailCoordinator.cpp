/*
 * Loads the playlist page's data and passes its links on to the shared routing. Two fetches run
 * under one dispatch group; each stores its answer in a member on the main queue, and
 * didFinishLoading reads those members afterwards. A fetch that has nothing to request returns
 * without entering the group, so it does not hold up the other. An error outranks data that did
 * arrive, and the category is optional while the collection is required. Instances come from make,
 * which connects the delegate.
 */
#include "tvOS/Screens/PlaylistDetail/JEXPlaylistDetailCoordinator.h"

#include <algorithm>

#include "dispatch/Queue.h"
#include "rest-kit/orvio/Endpoints/EndpointTable.h"
#include "shared/Config/ChannelIDs.h"
#include "shared/Core/JEXUtil.h"
#include "shared/Networking/OrvioAPIContext.h"
#include "shared/Protocols/JEXGenericErrorHandler.h"

namespace orvio {

std::shared_ptr<JEXPlaylistDetailCoordinator> JEXPlaylistDetailCoordinator::make(const JEXScreenType& screenType) {
    const auto* payload = screenType.as<JEXScreenType::PlaylistDetail>();
    if (!payload) return nullptr;
    auto coordinator = std::make_shared<JEXPlaylistDetailCoordinator>(screenType, *payload);
    // These hookups wait until make_shared has returned because they need a shared owner, which
    // does not exist inside the constructor. The view controller locks its delegate before each
    // use, so it does not own the coordinator in return.
    coordinator->vc_->setDelegate(std::static_pointer_cast<JEXPlaylistDetailViewControllerDelegate>(coordinator));
    coordinator->observeReconsent(*coordinator);
    return coordinator;
}

JEXPlaylistDetailCoordinator::JEXPlaylistDetailCoordinator(JEXScreenType screenType,
                                                           const JEXScreenType::PlaylistDetail& payload)
    : JEXScreenCoordinator(std::move(screenType)),
      vc_(ui::make<JEXPlaylistDetailViewController>()),
      collectionId_(payload.collectionId),
      channelID_(payload.channelId),
      linkReferrer_(payload.linkReferrer) {}

void JEXPlaylistDetailCoordinator::performNetworkAPICalls() {
    vc_->showSpinner(true);
    // The callbacks hold the coordinator weakly, so a load in progress does not keep a closed page
    // alive; each one does nothing if the coordinator has gone.
    std::weak_ptr<JEXPlaylistDetailCoordinator> weak =
        std::static_pointer_cast<JEXPlaylistDetailCoordinator>(shared_from_this());
    JEXUtil::combineMultipleRequestAndUpdateView({[weak](const dispatch::Group& group) {
                                                      if (auto self = weak.lock()) self->fetchCollectionContent(group);
                                                  },
                                                  [weak](const dispatch::Group& group) {
                                                      if (auto self = weak.lock()) self->fetchPlaylists(group);
                                                  }},
                                                 [weak] {
                                                     if (auto self = weak.lock()) self->didFinishLoading();
                                                 });
}

namespace {

// didFinishLoading recognises a failure by a non-null error_, so a failure that carries no error
// object is given a generic one here.
foundation::ErrorPtr playlistLoadError(const foundation::ErrorPtr& error) {
    return error ? error : foundation::Error::make("restkit.LoaderError", 0);
}

}  // namespace

template <class Model, class Publisher>
void JEXPlaylistDetailCoordinator::loadInto(const Publisher& publisher, rx::Cancellable& cancellable,
                                            std::optional<Model> JEXPlaylistDetailCoordinator::*field,
                                            const dispatch::Group& group) {
    // Entered before subscribing, because a publisher that answers at once could otherwise lead to
    // a leave without a matching enter.
    group.enter();
    std::weak_ptr<JEXPlaylistDetailCoordinator> weak =
        std::static_pointer_cast<JEXPlaylistDetailCoordinator>(shared_from_this());
    cancellable = publisher.sink(
        [weak, group, field](const Model& model) {
            // The block also runs when the coordinator is gone, with a null pointer, so the group
            // is still left. Storing comes before leaving, or the final step could run without the
            // value.
            dispatch::Queue::main().asyncAlways(weak, [group, field, model](JEXPlaylistDetailCoordinator* self) {
                if (self) self->*field = model;
                group.leave();
            });
        },
        [weak, group](const rx::Completion<foundation::ErrorPtr>& completion) {
            // A normal finish is ignored because the value handler leaves the group for it; a
            // second leave would unbalance the count.
            if (!completion.isFailure()) return;
            auto error = playlistLoadError(completion.error());
            dispatch::Queue::main().asyncAlways(weak, [group, error](JEXPlaylistDetailCoordinator* self) {
                if (self) self->error_ = error;
                group.leave();
            });
        });
}

void JEXPlaylistDetailCoordinator::fetchCollectionContent(const dispatch::Group& group) {
    auto resource = restkit::Endpoint::collectionV3(
        collectionId_, {.embedHighlightItem = false, .includesVideoMetadata = true}, OrvioAPIContext(std::nullopt));
    if (!resource) return;
    loadInto(resource->resourceLoader(), cancellable_, &JEXPlaylistDetailCoordinator::collectionModel_, group);
}

// Each early return comes before loadInto, so the page is then built from the collection alone.
// The channel needs both an entry in the configuration, which supplies the playlist ID, and a
// place among the supported channels.
void JEXPlaylistDetailCoordinator::fetchPlaylists(const dispatch::Group& group) {
    if (!channelID_) return;
    auto config = JEXConfig::shared();
    auto configs = config->playlistConfigs();
    if (!configs) return;
    auto match = std::find_if(configs->begin(), configs->end(),
                              [&](const PlaylistConfig& c) { return c.channelID == *channelID_; });
    if (match == configs->end()) return;
    if (!supportedPlaylistChannelIDsFromRaw(*channelID_)) return;
    auto resource = restkit::Endpoint::categoryV3(match->playlistID, true, OrvioAPIContext(std::nullopt));
    if (!resource) return;
    loadInto(resource->resourceLoader(), playListCancellable_, &JEXPlaylistDetailCoordinator::categoryModel_, group);
}

void JEXPlaylistDetailCoordinator::didFinishLoading() {
    vc_->showSpinner(false);
    // Tested before the data: if the collection arrived but the category failed, the alert is
    // shown and no model is set.
    if (error_) {
        handleGenericError(std::static_pointer_cast<JEXScreenCoordinator>(shared_from_this()));
        return;
    }
    if (!collectionModel_) return;
    vc_->setViewModel(std::make_shared<const JEXPlaylistDetailViewModel>(*collectionModel_, categoryModel_, channelID_,
                                                                         JEXConfig::shared(), linkReferrer_));
}

void JEXPlaylistDetailCoordinator::didSelectNavigationLink(const JEXLink& link) {
    performStandardNavigationRouting(link, false);
}

}  // namespace orvio

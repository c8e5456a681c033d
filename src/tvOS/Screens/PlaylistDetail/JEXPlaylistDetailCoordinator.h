#pragma once
// The playlist page (screen type `playlistDetail`): `start()` loads the playlist's collection and, for supported
// channels, the channel's playlist category together; once both have answered the page gets its model, or the
// generic error alert whose "OK" closes the page. Episode, Play all and playlist links are routed without
// animation. Main thread; each answer hops to the main queue, is stored there, and only then leaves the group.
#include <memory>
#include <optional>
#include <string>

#include "dispatch/Group.h"
#include "foundation/Error.h"
#include "rest-kit/orvio/Categories/Category.h"
#include "rest-kit/orvio/MixedCollection/MixedCollection.h"
#include "rx/Cancellable.h"
#include "shared/Core/JEXCoordinator.h"
#include "tvOS/Application/ReconsentObservable.h"
#include "tvOS/Screens/PlaylistDetail/JEXPlaylistDetailViewController.h"

namespace orvio {

class JEXPlaylistDetailCoordinator final : public JEXScreenCoordinator,
                                           public ReconsentObservable,
                                           public JEXPlaylistDetailViewControllerDelegate {
public:
    /// Null unless `screenType` is `playlistDetail`.
    static std::shared_ptr<JEXPlaylistDetailCoordinator> make(const JEXScreenType& screenType);

    std::shared_ptr<ui::ViewController> rootViewController() const override { return vc_; }
    std::shared_ptr<ui::ViewController> viewController() const override { return vc_; }
    const std::shared_ptr<JEXPlaylistDetailViewController>& playlistViewController() const { return vc_; }
    void start() override { performNetworkAPICalls(); }
    void didSelectNavigationLink(const JEXLink& link) override;
    void didRequestDismiss(const std::shared_ptr<JEXCoordinator>& coordinator) override {
        reconsentDidRequestDismiss(*this, coordinator);
    }

    JEXPlaylistDetailCoordinator(JEXScreenType screenType, const JEXScreenType::PlaylistDetail& payload);

private:
    void performNetworkAPICalls();
    void fetchCollectionContent(const dispatch::Group& group);
    void fetchPlaylists(const dispatch::Group& group);
    /// Enters `group`, subscribes `cancellable` to `publisher`, and stores the value in `field` (a failure in
    /// `error_`) on the main queue before leaving the group.
    template <class Model, class Publisher>
    void loadInto(const Publisher& publisher, rx::Cancellable& cancellable,
                  std::optional<Model> JEXPlaylistDetailCoordinator::*field, const dispatch::Group& group);
    void didFinishLoading();

    std::shared_ptr<JEXPlaylistDetailViewController> vc_;
    std::string collectionId_;
    std::optional<std::string> channelID_;
    std::optional<restkit::MixedCollection> collectionModel_;
    std::optional<restkit::Category> categoryModel_;
    foundation::ErrorPtr error_;
    rx::Cancellable cancellable_;
    rx::Cancellable playListCancellable_;
    std::optional<analytics::LinkReferrer> linkReferrer_;
};

}  // namespace orvio

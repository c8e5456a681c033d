#pragma once
// The Watch Live tab (and the screen of a link to it): every appearance of its screen loads the catalogue's live
// collection and the viewer's saved live streams together, puts the channels in the viewer's saved order and hands
// the screen a new model; a failure shows the generic alert. Chosen channels go to routing (players open full
// screen). Main thread: the joined answer is received on the main queue before anything is built.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rest-kit/Core/Resource.h"
#include "rest-kit/kolvo/Saved/SavedData.h"
#include "rest-kit/orvio/MixedCollection/MixedCollection.h"
#include "rx/Cancellable.h"
#include "rx/Publisher.h"
#include "shared/Core/JEXAlertDisplayable.h"
#include "shared/Core/JEXCoordinator.h"
#include "tvOS/Application/JEXKolvoInteractable.h"
#include "tvOS/Screens/WatchLive/JEXWatchLiveViewController.h"

namespace orvio {

enum class JEXWatchLiveCoordinatorError { failToInitiliseLoader, failedToLoad };

class JEXWatchLiveCoordinator final : public JEXScreenCoordinator,
                                      public JEXAlertDisplayable,
                                      public JEXWatchLiveViewControllerDelegate {
public:
    using Items = std::vector<restkit::MixedCollection::Item>;
    static constexpr const char* kTitle = "Watch Live";

    /// Null unless `screenType` is `watchLive`. Null dependencies take the shared user-data layer and now/next
    /// poller.
    static std::shared_ptr<JEXWatchLiveCoordinator> make(const JEXScreenType& screenType,
                                                         std::shared_ptr<JEXKolvoInteractable> kolvo = nullptr,
                                                         std::shared_ptr<const JEXNowNextSource> nowNext = nullptr);

    /// The items with the saved live streams first, in the saved order (ascending `order`), then the others in
    /// catalogue order.
    static Items orderedStreams(const Items& items, std::vector<restkit::SavedData> saved);

    std::shared_ptr<ui::ViewController> rootViewController() const override { return vc_; }
    std::shared_ptr<ui::ViewController> viewController() const override { return vc_; }
    const std::shared_ptr<JEXWatchLiveViewController>& watchLiveViewController() const { return vc_; }

    /// Nothing: the screen asks for a load each time it appears.
    void start() override {}
    void fetchLiveStreams() override;
    void didSelectNavigationLink(const JEXLink& link) override;
    /// A new "OK" action (default style) that only closes the alert.
    std::shared_ptr<ui::AlertAction> okDismissAction();

    JEXWatchLiveCoordinator(JEXScreenType screenType, std::shared_ptr<JEXKolvoInteractable> kolvo,
                            std::shared_ptr<const JEXNowNextSource> nowNext);

private:
    rx::Publisher<Items, JEXWatchLiveCoordinatorError> watchLiveServiceAPIs();
    rx::Publisher<Items, JEXWatchLiveCoordinatorError> livestreamPublisher();
    void showLoadError();

    std::shared_ptr<JEXWatchLiveViewController> vc_;
    std::shared_ptr<JEXKolvoInteractable> kolvo_;
    std::shared_ptr<const JEXNowNextSource> nowNext_;
    std::optional<restkit::Resource<restkit::MixedCollection>> collectionLoader_;
    rx::Cancellable cancellable_;
};

}  // namespace orvio

#pragma once
// The grid of one catalogue collection (screen type `collection`): `start()` loads the collection (highlight item
// embedded) and hands the grid its model, or shows the generic error alert, whose "OK" closes the grid. Chosen cards
// are routed. Main thread; the load's answer hops to the main queue before it is stored.
#include <memory>
#include <optional>
#include <string>

#include "dispatch/Group.h"
#include "foundation/Error.h"
#include "rest-kit/orvio/MixedCollection/MixedCollection.h"
#include "shared/Core/JEXCoordinator.h"
#include "tvOS/Application/ReconsentObservable.h"
#include "tvOS/Screens/Collection/JEXCollectionViewController.h"

namespace orvio {

class JEXCollectionCoordinator final : public JEXScreenCoordinator,
                                       public JEXAcceptsDismissalDelegate,
                                       public ReconsentObservable,
                                       public JEXCollectionViewControllerDelegate {
public:
    /// Null unless `screenType` is `collection`.
    static std::shared_ptr<JEXCollectionCoordinator> make(const JEXScreenType& screenType);

    std::shared_ptr<ui::ViewController> rootViewController() const override { return vc_; }
    std::shared_ptr<ui::ViewController> viewController() const override { return vc_; }
    const std::shared_ptr<JEXCollectionViewController>& collectionViewController() const { return vc_; }
    const std::string& collectionId() const { return collectionId_; }

    void start() override { performNetworkApiCalls(); }
    void didSelectNavigationLink(const JEXLink& link) override;
    void viewDidAppear() override {}
    void didDismissViewController(ui::ViewController&) override { requestDismissalFromDelegate(); }
    void didRequestDismiss(const std::shared_ptr<JEXCoordinator>& coordinator) override {
        reconsentDidRequestDismiss(*this, coordinator);
    }

    JEXCollectionCoordinator(JEXScreenType screenType, std::string collectionId);

private:
    void performNetworkApiCalls();
    /// False when no request could be built for the collection.
    bool fetchCollectionEndpoint();
    void didFinishLoading();

    std::shared_ptr<JEXCollectionViewController> vc_;
    std::string collectionId_;
    dispatch::Group dispatchGroup_;
    std::optional<restkit::MixedCollection> collectionModel_;
    foundation::ErrorPtr error_;
};

}  // namespace orvio

#pragma once
// The Channels & Categories tab: every `start()` loads the catalogue's channels and categories lists together and,
// once both have answered, shows the grid built from them or an alert; a chosen tile's page opens full screen in
// its own navigation stack. It presents the re-consent screen when consent is asked for while it is in front.
// Main thread; each list's answer hops to the main queue before it is stored. A fetch that a newer `start()` replaced
// reports nothing: its answers are dropped and its group notification neither hides the spinner nor alerts.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "dispatch/Group.h"
#include "foundation/Error.h"
#include "rest-kit/orvio/Endpoints/EndpointTable.h"
#include "rest-kit/orvio/Navigation/NavigationList.h"
#include "shared/Core/JEXAlertDisplayable.h"
#include "shared/Core/JEXCoordinator.h"
#include "tvOS/Application/ReconsentObservable.h"
#include "tvOS/Screens/ChannelsCategories/JEXChannelsCategoryViewController.h"

namespace orvio {

class JEXChannelsCategoryCoordinator final : public JEXScreenCoordinator,
                                             public JEXAcceptsDismissalDelegate,
                                             public ReconsentObservable,
                                             public JEXAlertDisplayable,
                                             public JEXChannelsCategoryViewControllerDelegate {
public:
    static constexpr const char* kTitle = "Channels & Categories";
    static constexpr const char* kNoContentTitle = "Error loading content";
    static constexpr const char* kNoContentMessage = "An error occured loading content.";

    struct Dependencies {
        /// One list's resource, none when no request can be built; by default the catalogue's navigation list
        /// over the API context of the moment.
        std::function<restkit::Endpoint::Made<restkit::NavigationList>(restkit::NavigationType)> navigationList;
    };

    /// Null unless `screenType` is `channelsCategories`.
    static std::shared_ptr<JEXChannelsCategoryCoordinator> make(const JEXScreenType& screenType,
                                                                Dependencies dependencies = {});

    std::shared_ptr<ui::ViewController> rootViewController() const override { return vc_; }
    std::shared_ptr<ui::ViewController> viewController() const override { return vc_; }
    const std::shared_ptr<JEXChannelsCategoryViewController>& channelsViewController() const { return vc_; }
    /// Loads both lists again.
    void start() override;
    void didSelectNavigationLink(const JEXLink& link) override;
    void didRequestDismiss(const std::shared_ptr<JEXCoordinator>& coordinator) override {
        reconsentDidRequestDismiss(*this, coordinator);
    }

    /// The failure of the most recent list load that failed, a replaced fetch's aside; kept from fetch to fetch.
    const foundation::ErrorPtr& error() const { return error_; }

    JEXChannelsCategoryCoordinator(JEXScreenType screenType, Dependencies dependencies);

private:
    void fetchNetworkEndpoints();
    void performModelFetch(restkit::NavigationType type, std::uint64_t fetch);
    void didFinishFetch(std::uint64_t fetch);

    Dependencies deps_;
    std::shared_ptr<JEXChannelsCategoryViewController> vc_;
    dispatch::Group dispatchGroup_;
    std::optional<restkit::NavigationList> channelsModel_;
    std::optional<restkit::NavigationList> categoriesModel_;
    foundation::ErrorPtr error_;
    /// The number of the newest fetch; answers and notifications of an older one are stale.
    std::uint64_t currentFetch_ = 0;
};

}  // namespace orvio

#pragma once
// The link-your-TV coordinator: asks the account-link manager for a link code, shows it on the link screen with its
// spoken form, replaces it when it expires, makes up a refresh missed while offline when the network returns, and
// stops refreshing once the account is linked (the manager polls the link status while a code is valid and posts
// "LinkAccountStateLinked"; the app coordinator then replaces the screen).
//
// Cycle: timer armed -> fires -> code cleared -> up to three requests one second apart -> code shown and the timer
// re-armed at its expiry, or, after the third failure, the alert "Uh Oh!" (online; its "OK" takes the screen away)
// or silence until the network returns (offline).
//
// The expiry is the service's clock: the next code is asked for at the expiry converted to the device's clock with
// the stored server offset, and never sooner than five seconds from now, so a device clock ahead of the service
// cannot make the coordinator ask again and again.
//
// Main thread only. Made by routing for `linkAccount` (`make` refuses any other screen type).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "device-link/LinkAccountCode.h"
#include "dispatch/Date.h"
#include "dispatch/Timer.h"
#include "foundation/NotificationCenter.h"
#include "reachability/Reachability.h"
#include "shared/Core/JEXCoordinator.h"
#include "tvOS/Screens/LinkAccount/JEXLinkAccountViewController.h"
#include "ui/graphics/Image.h"

namespace orvio {

class JEXLinkAccountManager;
class JEXLocalStorage;

class JEXLinkAccountCoordinator final : public JEXScreenCoordinator,
                                        public JEXAcceptsDismissalDelegate,
                                        public JEXViewControllerDismissable {
public:
    /// The code request: at most this many attempts, this many seconds apart.
    static constexpr int kMaxCodeAttempts = 3;
    static constexpr double kCodeRetryDelay = 1.0;
    /// The first code is asked for this long after `start()`.
    static constexpr double kFirstFetchDelay = 0.1;
    /// A refresh made up when the network returns comes at the earliest this long after it.
    static constexpr double kReachableRefreshDelay = 0.5;
    /// The next code is never asked for sooner than this long after a code (or a failure alert) arrived.
    static constexpr double kMinimumRefreshDelay = 5.0;

    static constexpr const char* kFailureTitle = "Uh Oh!";
    static constexpr const char* kFailureMessage = "We're having trouble linking your TV. Please try again later.";
    static constexpr const char* kCodeChangedAnnouncement = "Unique code has changed to, ";

    using TutorialImageLoader = std::function<void(std::function<void(std::optional<ui::Image>)>)>;
    using ReachabilityFactory = std::function<std::shared_ptr<reachability::Reachability>()>;

    /// Seams; each null one takes the app's own (the shared manager, the static content's tutorial picture at
    /// 800 wide, the system's reachability, the shared local storage, the default notification centre).
    struct Dependencies {
        std::shared_ptr<JEXLinkAccountManager> manager;
        TutorialImageLoader loadTutorialImage;
        ReachabilityFactory makeReachability;
        std::shared_ptr<JEXLocalStorage> localStorage;
        std::shared_ptr<foundation::NotificationCenter> notificationCenter;
    };

    /// A coordinator for `linkAccount`, its screen made and its delegate set, subscribed to the link notification,
    /// observing the network and loading the tutorial picture; null for any other screen type.
    static std::shared_ptr<JEXLinkAccountCoordinator> make(const JEXScreenType& screenType,
                                                           Dependencies dependencies = {});
    /// Not linked: asks the manager (from the main queue) to check the link once more and to stop its status poll.
    ~JEXLinkAccountCoordinator() override;

    std::shared_ptr<ui::ViewController> rootViewController() const override { return vc_; }
    std::shared_ptr<ui::ViewController> viewController() const override { return vc_; }
    const std::shared_ptr<JEXLinkAccountViewController>& linkViewController() const { return vc_; }
    /// Asks for the first code 0.1 s from now.
    void start() override;
    /// The screen has gone: the dismissal delegate drops this coordinator.
    void didDismissViewController(ui::ViewController& controller) override;

    // State, read by tests.
    const LinkAccountContent& linkAccountCode() const { return linkAccountCode_; }
    const std::optional<std::string>& activateURLString() const { return activateURLString_; }
    /// The expiry of the last code on the device's clock.
    dispatch::Date codeExpiry() const { return codeExpiry_; }
    bool isReachable() const { return isReachable_; }
    /// When the armed timer fires; none without a valid timer.
    std::optional<dispatch::Date> nextCodeFetchDate() const;

    /// Each character (code point) of `text` as a string of its own, joined with `separator`.
    static std::string separate(const std::string& text, const std::string& separator);
    /// "K, 7, Q, 2, unique code expires at 9:05 PM" in the device's time zone.
    static std::string codeA11YLabel(const std::string& code, dispatch::Date expiry);

    JEXLinkAccountCoordinator(JEXScreenType screenType, Dependencies dependencies);

private:
    std::shared_ptr<JEXLinkAccountCoordinator> self();
    void setUpNotification();
    void startObservingReachability();
    void downloadTutorialImage();
    void refreshLinkAccountCode(dispatch::Date date);
    void fetchCode();
    void codeArrived(std::uint64_t request, const devicelink::LinkAccountCode& code, bool hadCode);
    void codeFailed(std::uint64_t request);
    void showCode(const devicelink::LinkAccountCode& code, bool hadCode);
    void showFailure();
    void setLinkAccountCode(LinkAccountContent code);
    void setActivateURLString(std::optional<std::string> url);
    void setReachable(bool reachable);
    void handleAccountLinked();
    /// The service's date on the device's clock.
    dispatch::Date deviceDate(dispatch::Date serverDate) const;

    Dependencies d_;
    std::shared_ptr<JEXLinkAccountViewController> vc_;
    dispatch::Timer nextCodeFetchTimer_;
    std::shared_ptr<reachability::Reachability> reachability_;
    bool isReachable_ = true;
    LinkAccountContent linkAccountCode_;
    std::optional<std::string> activateURLString_;
    dispatch::Date codeExpiry_;
    /// The code request under way (its attempts and the pauses between them), one at a time: a refresh due
    /// meanwhile is left to it. Its number tells its answers from those of a request given up (after linking).
    bool codeRequestInFlight_ = false;
    std::uint64_t codeRequestNumber_ = 0;
    foundation::NotificationObserver linkedObserver_;
};

}  // namespace orvio

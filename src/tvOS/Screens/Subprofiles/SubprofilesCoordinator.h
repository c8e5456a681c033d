#pragma once
// The who's-watching picker's coordinator: loads the account's profiles once the screen has appeared, hands them to
// the screen, makes the chosen profile active (the app coordinator answers the manager's notification by showing
// home), reports the switch, and routes to the edit-profile screen and to the first creation step. It owns the
// single-profile rule: an account with exactly one profile entering from start-up or a deep link sees the picker a
// limited number of times (remote configuration, 2 by default) and is then taken past it for a period (90 days by
// default); the counters live in the local settings store.
//
// Reached through the screen type `subprofiles(shouldCheckViewCountToSkipForSingleProfileUser:)`. Main queue only.
#include <memory>
#include <optional>
#include <vector>

#include "dispatch/Date.h"
#include "rest-kit/kolvo/Dataset/Subprofile.h"
#include "rx/Cancellable.h"
#include "shared/Core/JEXAlertDisplayable.h"
#include "shared/Core/JEXCoordinator.h"
#include "tvOS/Application/ReconsentObservable.h"
#include "tvOS/Screens/Subprofiles/SubprofilesViewController.h"

namespace orvio {

class JEXConfig;
class JEXLocalStorage;
class SubprofilesError;

/// The load-failure alert's texts.
struct LoadSubprofilesError {
    static constexpr const char* title = "Uh Oh!";
    static constexpr const char* message =
        "We are having trouble fetching your JEX Orvio account and profiles.\n\nPlease try again later";
};

class SubprofilesCoordinator final : public JEXScreenCoordinator,
                                     public JEXAcceptsDismissalDelegate,
                                     public SubprofilesViewControllerDelegate,
                                     public JEXAlertDisplayable,
                                     public ReconsentObservable {
public:
    /// Null for any screen type but `subprofiles`.
    static std::shared_ptr<SubprofilesCoordinator> make(const JEXScreenType& screenType);

    std::shared_ptr<ui::ViewController> rootViewController() const override { return vc_; }
    std::shared_ptr<ui::ViewController> viewController() const override { return vc_; }
    /// Shows the spinner; the list loads once the screen has appeared.
    void start() override;

    // SubprofilesViewControllerDelegate
    void viewWillAppear() override;
    void viewDidAppear() override;
    void didTapSelectSubprofile(const restkit::Subprofile& subprofile) override;
    void didTapEditSubprofile(const restkit::Subprofile& subprofile) override;
    void didTapCreateSubprofile() override;
    void didDismissViewController(ui::ViewController& controller) override;

    /// Drops the child; the re-consent screen's going also sets `ignoreNextReconsentNotification` and reloads.
    void didRequestDismiss(const std::shared_ptr<JEXCoordinator>& coordinator) override;

    /// The single-profile rule for a list of `count` profiles: true to take the viewer past the picker. Only an
    /// account with exactly one profile entering with `shouldCheckViewCount` is counted and may be skipped; a list
    /// of two or more resets the counters.
    static bool shouldSkipForSingleProfileUser(std::size_t count, bool shouldCheckViewCount, JEXLocalStorage& storage,
                                               const JEXConfig& config, dispatch::Date now);

    const std::shared_ptr<SubprofilesViewController>& vc() const { return vc_; }
    bool shouldLoadSubprofiles() const { return shouldLoadSubprofiles_; }

    SubprofilesCoordinator(JEXScreenType screenType, bool shouldCheckViewCount);

private:
    void loadSubprofiles();
    void didLoad(const std::vector<restkit::Subprofile>& subprofiles);
    void didFail(const SubprofilesError& error);
    void showLoadFailure();
    bool shouldCheckForSingleProfileUser(const std::vector<restkit::Subprofile>& subprofiles);
    void emitSubprofileSwitchModuleEvent() const;

    std::shared_ptr<SubprofilesViewController> vc_;
    bool shouldLoadSubprofiles_ = true;
    std::shared_ptr<JEXLocalStorage> localStorage_;
    bool didCheckViewCountSingleProfileUser_ = false;
    bool shouldCheckViewCountSingleProfileUser_ = false;
    rx::Cancellable subprofilesCancellable_;
};

}  // namespace orvio

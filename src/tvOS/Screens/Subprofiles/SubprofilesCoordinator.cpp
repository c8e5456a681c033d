/*
 * Drives the profile picker from loading to selection, editing or creation. An appearance of the
 * screen either starts a load or just hides the spinner. A loaded list goes first through the
 * single-profile rule, which can select the only profile at once, and otherwise becomes the
 * screen's view model. A failed load ends in an alert that loads again, except that a re-consent
 * error first gives the consent screen a chance to appear. Manual and automatic selection share
 * one path: activate, report, dismiss, then ask the parent to drop this coordinator.
 */
#include "tvOS/Screens/Subprofiles/SubprofilesCoordinator.h"

#include "analytics/Core/ModuleEvents/ModuleEventContext.h"
#include "dispatch/Clock.h"
#include "dispatch/Queue.h"
#include "foundation/Error.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Extensions/UIKitHelpers.h"
#include "shared/Routing/JEXScreenTypeResolver.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "shared/Subprofiles/EditedSubprofile.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "tvOS/Application/JEXLinkAccountManager.h"

namespace orvio {

namespace {

// Both levels have to match: the outer error must be the Kolvo case and the error inside it the
// re-consent one. Anything else counts as an ordinary load failure.
bool isReconsentRequired(const SubprofilesError& error) {
    const auto* kolvo = error.as<SubprofilesError::KolvoErrorCase>();
    return kolvo && kolvo->kolvoError.as<restkit::KolvoError::AccountReconsentRequired>() != nullptr;
}

}  // namespace

std::shared_ptr<SubprofilesCoordinator> SubprofilesCoordinator::make(const JEXScreenType& screenType) {
    const auto* picker = screenType.as<JEXScreenType::Subprofiles>();
    if (!picker) return nullptr;
    auto coordinator =
        std::make_shared<SubprofilesCoordinator>(screenType, picker->shouldCheckViewCountToSkipForSingleProfileUser);
    // The delegate and the re-consent observation are set up after construction, because a shared
    // pointer to the coordinator is not available inside its constructor.
    coordinator->vc_->delegate = std::static_pointer_cast<SubprofilesViewControllerDelegate>(coordinator);
    coordinator->observeReconsent(*coordinator);
    return coordinator;
}

SubprofilesCoordinator::SubprofilesCoordinator(JEXScreenType screenType, bool shouldCheckViewCount)
    : JEXScreenCoordinator(std::move(screenType)),
      vc_(ui::make<SubprofilesViewController>()),
      localStorage_(JEXLocalStorage::shared()),
      shouldCheckViewCountSingleProfileUser_(shouldCheckViewCount) {}

void SubprofilesCoordinator::start() {
    vc_->showSpinner(true);
}

void SubprofilesCoordinator::viewWillAppear() {
    vc_->showSpinner(true);
}

void SubprofilesCoordinator::viewDidAppear() {
    // The flag starts true and is cleared when profile creation is opened. Until then every
    // appearance loads the list; after that only a change reported by the manager does.
    if (shouldLoadSubprofiles_ || SubprofilesManager::shared()->subprofileListHasChangedSinceLastLoad()) {
        loadSubprofiles();
    } else {
        vc_->showSpinner(false);
    }
}

void SubprofilesCoordinator::loadSubprofiles() {
    vc_->showSpinner(true);
    std::weak_ptr<SubprofilesCoordinator> weak = std::static_pointer_cast<SubprofilesCoordinator>(shared_from_this());
    // The subscription is kept in a member, which the next load overwrites. Results are moved to
    // the main queue because both handlers end in calls on the screen.
    subprofilesCancellable_ =
        SubprofilesManager::shared()
            ->loadSubprofiles(std::nullopt, {.includePrivateData = false, .includeFamilyData = true})
            .receiveOn(dispatch::Queue::main())
            .withUnretained(weak)
            .sink(
                [](const std::pair<std::shared_ptr<SubprofilesCoordinator>, SubprofilesManager::Profiles>& loaded) {
                    loaded.first->didLoad(loaded.second);
                },
                [weak](const rx::Completion<SubprofilesError>& completion) {
                    auto self = weak.lock();
                    // Only a failure needs handling here; a successful completion adds nothing to
                    // the list already delivered to the value handler.
                    if (self && completion.isFailure()) self->didFail(completion.error());
                });
}

void SubprofilesCoordinator::didLoad(const std::vector<restkit::Subprofile>& subprofiles) {
    if (shouldCheckForSingleProfileUser(subprofiles)) {
        // A true answer implies exactly one profile, so front() has an element. The spinner is
        // left running while the picker is dismissed.
        didTapSelectSubprofile(subprofiles.front());
        return;
    }
    vc_->showSpinner(false);
    vc_->setViewModel(std::make_shared<SubprofilesViewModel>(subprofiles, JEXLinkAccountManager::shared()));
}

void SubprofilesCoordinator::didFail(const SubprofilesError& error) {
    if (!isReconsentRequired(error)) {
        showLoadFailure();
        return;
    }
    // The link check posts the consent-required notification, which presents the re-consent screen while the
    // picker is in front. The check completes before the answer is stored, so look one turn later: when nothing
    // came over the picker, the viewer gets the failure and its retry instead of a spinner for ever.
    std::weak_ptr<SubprofilesCoordinator> weak = std::static_pointer_cast<SubprofilesCoordinator>(shared_from_this());
    JEXLinkAccountManager::shared()->checkLinkedAccount([weak](const auto&) {
        dispatch::Queue::main().async(weak, [](SubprofilesCoordinator& self) {
            if (getFrontViewController() == self.vc_) self.showLoadFailure();
        });
    });
}

void SubprofilesCoordinator::showLoadFailure() {
    std::weak_ptr<SubprofilesCoordinator> weak = std::static_pointer_cast<SubprofilesCoordinator>(shared_from_this());
    // Dismissing the alert is the retry: its single button starts a new load, which turns the
    // spinner on again.
    auto reload = std::make_shared<ui::AlertAction>("OK", ui::AlertAction::Style::cancel, [weak](ui::AlertAction&) {
        if (auto self = weak.lock()) self->loadSubprofiles();
    });
    displayErrorMessage(*foundation::Error::make("SubprofilesError", 0), std::string(LoadSubprofilesError::title),
                        std::string(LoadSubprofilesError::message), vc_,
                        std::vector<std::shared_ptr<ui::AlertAction>>{reload});
}

bool SubprofilesCoordinator::shouldCheckForSingleProfileUser(const std::vector<restkit::Subprofile>& subprofiles) {
    // The rule runs once per coordinator, on the first list that arrives. Later reloads neither
    // count as another view nor skip the picker, and a failed load does not use up the check.
    if (didCheckViewCountSingleProfileUser_) return false;
    didCheckViewCountSingleProfileUser_ = true;
    return shouldSkipForSingleProfileUser(subprofiles.size(), shouldCheckViewCountSingleProfileUser_, *localStorage_,
                                          *JEXConfig::shared(), dispatch::now());
}

bool SubprofilesCoordinator::shouldSkipForSingleProfileUser(std::size_t count, bool shouldCheckViewCount,
                                                            JEXLocalStorage& storage, const JEXConfig& config,
                                                            dispatch::Date now) {
    if (count == 1 && shouldCheckViewCount) {
        const std::int64_t viewCount = storage.lastWhosWatchingViewCount();
        // With a threshold of 2, stored counts of 0 and 1 go to the increment below and the picker
        // is shown, leaving 1 and then 2. The third entry finds 2 and comes in here.
        if (viewCount >= config.singleSubProfileWhosWatchingViewThreshold()) {
            const auto dismissed = storage.lastWhosWatchingDismissTime();
            // The first skip starts the period. Later skips leave this time alone, so frequent
            // visits do not prolong it.
            if (!dismissed) {
                storage.setLastWhosWatchingDismissTime(now);
                return true;
            }
            const double elapsed = now.timeIntervalSince1970() - dismissed->timeIntervalSince1970();
            // Elapsed time is in seconds, and so must the configured period be. The comparison is
            // strict: at exactly the period's length the picker is still skipped.
            if (elapsed > config.singleSubProfileWhosWatchingFrequence()) {
                // The reset has to precede the new count, or it would wipe it. The 1 stands for
                // the showing that follows from returning false, so with a threshold of 2 one more
                // showing comes before the next skip.
                storage.resetSingleSubprofileCheckPoint();
                storage.setLastWhosWatchingViewCount(1);
                return false;
            }
            return true;
        }
        storage.setLastWhosWatchingViewCount(viewCount + 1);
    }
    // An empty list neither counts as a view nor resets anything; the picker is simply shown.
    if (count > 1) storage.resetSingleSubprofileCheckPoint();
    return false;
}

void SubprofilesCoordinator::didTapSelectSubprofile(const restkit::Subprofile& subprofile) {
    // Activation comes before the event, which reads the active profile back from the manager to
    // describe it.
    SubprofilesManager::shared()->setActiveSubprofileWithSegment(SubprofileUserWithSegment{std::nullopt, subprofile});
    emitSubprofileSwitchModuleEvent();
    auto self = std::static_pointer_cast<SubprofilesCoordinator>(shared_from_this());
    // The completion holds the coordinator strongly, so it stays alive through the animated
    // dismissal and can still tell its delegate.
    dismiss(vc_, true, [self] {
        if (auto d = self->delegate()) d->didRequestDismiss(self);
    });
}

void SubprofilesCoordinator::emitSubprofileSwitchModuleEvent() const {
    const auto manager = SubprofilesManager::shared();
    const auto active = manager->activeSubprofile();
    if (!active) return;
    // The child test comes first, so a child profile is reported as "kid" without asking whether
    // it is the main one.
    const char* profileType = active->isChild() ? "kid" : manager->isMainSubprofile(*active) ? "main profile" : "adult";
    auto context = analytics::ModuleEventContext::interact({
        .interactedElement = analytics::InteractedElement::custom("button", profileType, "switch"),
        .contentType = analytics::ContentType::predefined(analytics::PredefinedContentType::Subprofile),
        .contentId = "select-subprofile",
        .userConsent = manager->userConsent(),
        .screenType = "subprofile",
        .campaignName = "subprofile",
        .humanReadableTitle = "Switch",
    });
    analytics::emitModuleEvent(AppEnvironment::currentEmitter(), analytics::Event::Module::Interact, context);
}

void SubprofilesCoordinator::didTapEditSubprofile(const restkit::Subprofile& subprofile) {
    // The load flag is left as it is, so while it is still true, coming back from editing loads
    // the list again.
    performStandardNavigationRouting(toLink(JEXScreenType::EditSubprofile{subprofile}));
}

void SubprofilesCoordinator::didTapCreateSubprofile() {
    // Coming back from creation then reloads only if the manager reports a changed list; an
    // abandoned creation just hides the spinner.
    shouldLoadSubprofiles_ = false;
    auto edited = std::make_shared<EditedSubprofile>(std::nullopt);
    performStandardNavigationRouting(
        toLink(JEXScreenType::SubprofileNameInput{SubprofileScreenContext::creating(std::move(edited))}));
}

void SubprofilesCoordinator::didDismissViewController(ui::ViewController&) {
    requestDismissalFromDelegate();
}

void SubprofilesCoordinator::didRequestDismiss(const std::shared_ptr<JEXCoordinator>& coordinator) {
    // Worked out before the next call drops the child. A null coordinator counts as not being the
    // re-consent one, so it causes no reload.
    const bool reconsentGone = coordinator && isReconsentCoordinator(*coordinator);
    reconsentDidRequestDismiss(*this, coordinator);
    if (reconsentGone) loadSubprofiles();
}

}  // namespace orvio

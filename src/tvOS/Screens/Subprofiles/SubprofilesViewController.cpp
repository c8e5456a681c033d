#include "tvOS/Screens/Subprofiles/SubprofilesViewController.h"

#include <any>

#include "design-system/common/VELPalette.h"
#include "dispatch/Queue.h"
#include "shared/Analytics/SubprofilesScreenAnalytics.h"
#include "shared/EnumsOptionsSets/JEXImageAsset.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/ImageLoading.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "tvOS/Application/AppEmitterExtensions.h"
#include "tvOS/Screens/Subprofiles/PrivacyTextWithAlignment.h"
#include "ui/Accessibility.h"
#include "ui/ConstraintMaker.h"
#include "ui/NavigationController.h"

namespace orvio {

namespace {

constexpr const char* kPickerSelectAction = "subprofiles.select";
constexpr const char* kPickerEditAction = "subprofiles.edit";
constexpr const char* kPickerCreateAction = "subprofiles.create";
constexpr double kPickerLeft = 160;
constexpr double kPickerTitleSize = 76;

std::shared_ptr<SubprofileButtonsView> asProfileEntry(const std::shared_ptr<ui::View>& view) {
    return std::dynamic_pointer_cast<SubprofileButtonsView>(view);
}

}  // namespace

SubprofilesViewController::SubprofilesViewController(std::optional<analytics::AnalyticsEmitter> emitter)
    : spinnerBackground_(ui::make<ui::View>()),
      spinnerView_(ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::large)),
      focusedProfile_(SubprofilesManager::shared()->activeSubprofile()),
      emitter_(emitter ? *emitter : AppEnvironment::currentEmitter()) {
    // Coming back to the picker, focus goes where it prefers (the last focused profile), never back to the creation
    // entry that was left.
    setRestoresFocusAfterTransition(false);
}

void SubprofilesViewController::buildLayout() {
    orvioLogo_ = ui::make<ui::ImageView>();
    // The logo's own proportions, at the profile screens' logo size.
    orvioLogo_->setFrame({{kPickerLeft, 70}, {220, 70}});
    orvioLogo_->setContentMode(ui::ContentMode::scaleAspectFit);
    view()->addSubview(orvioLogo_);
    titleLabel_ = ui::make<ui::Label>();
    titleLabel_->setText(std::string(kTitle));
    titleLabel_->setFrame({{kPickerLeft, 160}, {1600, 100}});
    view()->addSubview(titleLabel_);
    subprofilesStackView_ = ui::make<ui::StackView>();
    subprofilesStackView_->setAxis(ui::LayoutAxis::vertical);
    subprofilesStackView_->setAlignment(ui::StackView::Alignment::leading);
    subprofilesStackView_->setSpacing(0);
    subprofilesStackView_->setFrame({{kPickerLeft, 280}, {1100, 5 * 170 + 170}});
    view()->addSubview(subprofilesStackView_);
    legaleseLabel_ = ui::make<ui::Label>();
    legaleseLabel_->setNumberOfLines(0);
    legaleseLabel_->setFrame({{kPickerLeft, 960}, {1600, 80}});
    view()->addSubview(legaleseLabel_);
}

void SubprofilesViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    buildLayout();
    loadImagePath(*orvioLogo_, std::string(toRaw(JEXImageAsset::orvioLogoColor)));
    setUpSpinner();
    view()->setBackgroundColor(design::color(design::VELPalette::darkCharcoal));
    if (auto text = titleLabel_->text(); text && !text->empty()) {
        titleLabel_->setAttributedText(
            attributedString(*text, design::JEXFontName::sansBold, ui::Color::white(), kPickerTitleSize, std::nullopt));
    }
    legaleseLabel_->setAttributedText(asText(PrivacyTextWithAlignment::left));
    view()->setAccessibilityElements(
        std::vector<std::shared_ptr<ui::View>>{titleLabel_, subprofilesStackView_, legaleseLabel_});
    std::weak_ptr<SubprofilesViewController> weak =
        std::static_pointer_cast<SubprofilesViewController>(shared_from_this());
    activeSubprofileObserver_ = foundation::NotificationCenter::defaultCenter()->addObserver(
        SubprofilesManager::activeSubprofileChangedNotification, [weak](const foundation::Notification&) {
            if (auto screen = weak.lock()) screen->focusedProfile_ = SubprofilesManager::shared()->activeSubprofile();
        });
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
}

void SubprofilesViewController::setUpSpinner() {
    spinnerView_->setHidesWhenStopped(true);
    spinnerBackground_->setBackgroundColor(design::color(design::VELPalette::darkCharcoal));
    view()->addSubview(spinnerBackground_);
    ui::constraints::make(*spinnerBackground_,
                          [](ui::constraints::ConstraintMaker& m) { m.edges().equalToSuperview(); });
    spinnerBackground_->addSubview(spinnerView_);
    ui::constraints::make(*spinnerView_, [](ui::constraints::ConstraintMaker& m) { m.center().equalToSuperview(); });
    spinnerBackground_->setHidden(true);
}

void SubprofilesViewController::showSpinner(bool show) {
    std::weak_ptr<SubprofilesViewController> weak =
        std::static_pointer_cast<SubprofilesViewController>(shared_from_this());
    dispatch::Queue::main().async(weak, [show](SubprofilesViewController& screen) {
        screen.view();
        for (const auto& part :
             std::vector<std::shared_ptr<ui::View>>{screen.orvioLogo_, screen.titleLabel_, screen.legaleseLabel_}) {
            part->setHidden(show);
        }
        if (show) {
            screen.view()->bringSubviewToFront(screen.spinnerBackground_);
            screen.spinnerBackground_->setHidden(false);
            screen.spinnerView_->startAnimating();
        } else {
            screen.spinnerBackground_->setHidden(true);
            screen.spinnerView_->stopAnimating();
        }
    });
}

void SubprofilesViewController::setViewModel(std::shared_ptr<SubprofilesViewModel> viewModel) {
    viewModel_ = std::move(viewModel);
    showSpinner(false);
    std::weak_ptr<SubprofilesViewController> weak =
        std::static_pointer_cast<SubprofilesViewController>(shared_from_this());
    dispatch::Queue::main().async(weak, [](SubprofilesViewController& screen) { screen.refreshSubprofileList(); });
    if (shouldEmitScreenView_) {
        emitScreenViewEventAndCheckReconsentStatus(emitter_, SubprofilesScreenAnalytics::switchSubprofile());
        shouldEmitScreenView_ = false;
    }
}

void SubprofilesViewController::refreshSubprofileList() {
    view();
    for (const auto& arranged : std::vector<std::shared_ptr<ui::View>>(subprofilesStackView_->arrangedSubviews())) {
        subprofilesStackView_->removeArrangedSubview(arranged);
        ui::constraints::remove(*arranged);
        arranged->removeFromSuperview();
    }
    if (!viewModel_) return;

    std::weak_ptr<SubprofilesViewController> weak =
        std::static_pointer_cast<SubprofilesViewController>(shared_from_this());
    std::shared_ptr<SubprofileButtonsView> last;
    for (const auto& profile : viewModel_->subprofiles()) {
        auto entry = SubprofileButtonsView::create();
        entry->configure(profile.displayName().value_or(kUnnamed), profile.avatar(), profile.avatarAccessibilityText());
        entry->delegate = weak;
        entry->selectButton()->userInfo = profile;
        entry->selectButton()->addAction(ui::ControlEvent::primaryActionTriggered, kPickerSelectAction,
                                         [weak](ui::Control& sender) {
                                             if (auto screen = weak.lock()) screen->didTapSelectSubprofile(sender);
                                         });
        entry->editButton()->userInfo = profile;
        entry->editButton()->addAction(ui::ControlEvent::primaryActionTriggered, kPickerEditAction,
                                       [weak](ui::Control& sender) {
                                           if (auto screen = weak.lock()) screen->didTapEditSubprofile(sender);
                                       });
        if (last) {
            last->bottomFocusGuide()->setPreferredFocusEnvironments({std::weak_ptr<ui::FocusEnvironment>(entry)});
            entry->topFocusGuide()->setPreferredFocusEnvironments({std::weak_ptr<ui::FocusEnvironment>(last)});
        } else {
            entry->topFocusGuide()->setEnabled(false);
        }
        subprofilesStackView_->addArrangedSubview(entry);
        last = entry;
    }
    if (viewModel_->canCreateNewSubprofile()) {
        auto create = NewSubprofileButtonView::create();
        create->createButton()->addAction(ui::ControlEvent::primaryActionTriggered, kPickerCreateAction,
                                          [weak](ui::Control&) {
                                              if (auto screen = weak.lock()) screen->didTapCreateNewSubprofile();
                                          });
        create->delegate = weak;
        if (last) {
            last->bottomFocusGuide()->setPreferredFocusEnvironments({std::weak_ptr<ui::FocusEnvironment>(create)});
            create->topFocusGuide()->setPreferredFocusEnvironments({std::weak_ptr<ui::FocusEnvironment>(last)});
        } else {
            create->topFocusGuide()->setPreferredFocusEnvironments({});
        }
        subprofilesStackView_->addArrangedSubview(create);
    } else if (last) {
        last->bottomFocusGuide()->setEnabled(false);
    }
    auto frame = subprofilesStackView_->frame();
    frame.size.height = subprofilesStackView_->intrinsicContentSize().height;
    subprofilesStackView_->setFrame(frame);
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
    setNeedsFocusUpdate();
    updateFocusIfNeeded();
}

std::vector<std::shared_ptr<ui::FocusEnvironment>> SubprofilesViewController::preferredFocusEnvironments() const {
    std::size_t position = 0;
    if (focusedProfile_ && viewModel_ && viewModel_->firstIndex(*focusedProfile_)) {
        position = *viewModel_->firstIndex(*focusedProfile_);
    } else if (auto active = SubprofilesManager::shared()->activeSubprofile();
               active && viewModel_ && viewModel_->firstIndex(*active)) {
        position = *viewModel_->firstIndex(*active);
        focusedProfile_ = active;
    }
    if (!subprofilesStackView_) return {};
    const auto& arranged = subprofilesStackView_->arrangedSubviews();
    if (position >= arranged.size()) return {};
    return {arranged[position]};
}

void SubprofilesViewController::didTapSelectSubprofile(ui::Control& sender) {
    const auto* profile = std::any_cast<restkit::Subprofile>(&sender.userInfo);
    if (!profile) return;
    if (auto d = delegate.lock()) d->didTapSelectSubprofile(*profile);
}

void SubprofilesViewController::didTapEditSubprofile(ui::Control& sender) {
    const auto* profile = std::any_cast<restkit::Subprofile>(&sender.userInfo);
    if (!profile) return;
    if (auto d = delegate.lock()) d->didTapEditSubprofile(*profile);
}

void SubprofilesViewController::didTapCreateNewSubprofile() {
    if (auto d = delegate.lock()) d->didTapCreateSubprofile();
}

void SubprofilesViewController::subprofileButtonsViewFocused(SubprofileButtonsView& focused) {
    const auto* profile = std::any_cast<restkit::Subprofile>(&focused.selectButton()->userInfo);
    focusedProfile_ = profile ? std::optional<restkit::Subprofile>(*profile) : std::nullopt;
    for (const auto& arranged : subprofilesStackView_->arrangedSubviews()) {
        if (auto entry = asProfileEntry(arranged)) {
            entry->selectButton()->setSelected(entry.get() == &focused);
        } else if (auto create = std::dynamic_pointer_cast<NewSubprofileButtonView>(arranged)) {
            create->createButton()->setSelected(false);
        }
    }
}

void SubprofilesViewController::newSubprofileButtonViewFocused(NewSubprofileButtonView& focused) {
    for (const auto& arranged : subprofilesStackView_->arrangedSubviews()) {
        if (auto entry = asProfileEntry(arranged)) entry->selectButton()->setSelected(false);
    }
    focused.createButton()->setSelected(true);
}

void SubprofilesViewController::didDismissViewController(ui::ViewController&) {
    if (auto d = delegate.lock()) d->didDismissViewController(*this);
}

void SubprofilesViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto d = delegate.lock()) d->viewWillAppear();
    ui::AttributedString announcement(a11YHeader_);
    announcement.addAttribute(ui::AttributeKey::speechQueueAnnouncement, true, {0, announcement.length()});
    dispatch::Queue::main().asyncAfter(kAnnouncementDelay, [announcement] {
        ui::Accessibility::post(ui::AccessibilityNotification::announcement, announcement);
    });
}

void SubprofilesViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    shouldEmitScreenView_ = true;
    if (auto d = delegate.lock()) d->viewDidAppear();
}

}  // namespace orvio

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
#include "ui/toolkit/Accessibility.h"
#include "ui/toolkit/ConstraintMaker.h"
#include "ui/toolkit/NavigationController.h"

namespace orvio {

namespace {

constexpr const char* kPickerSelectAction = "subprofiles.select";
constexpr const char* kPickerEditAction = "subprofiles.edit";
constexpr const char* kPickerCreateAction = "subprofiles.create";
constexpr double kPickerLeft = 160;
// With 160 on the left, 1600 leaves an equal 160 on the right of a 1920-wide screen.
constexpr double kPickerWidth = 1600;
constexpr double kPickerTop = 56;
constexpr double kPickerTitleSize = 76;
constexpr double kPickerTitleHeight = 100;
constexpr ui::Size kPickerLogoSize{260, 70};
// The list starts under the title; the notice ends at the screen's lower safe edge (60 above the bottom), two lines
// high. Five entries of the focused avatar's height (150) fit between them.
constexpr double kPickerListTop = 176;
// 946 - 176 leaves 770 for the list, and five entries of 150 take 750. The notice then ends at 946
// + 74 = 1020. Changing one of these numbers means checking the others.
constexpr double kPickerNoticeTop = 946;
constexpr double kPickerNoticeHeight = 74;

// Gives null for the creation entry, which callers use to tell the two kinds of entry apart.
std::shared_ptr<SubprofileButtonsView> asProfileEntry(const std::shared_ptr<ui::View>& view) {
    return std::dynamic_pointer_cast<SubprofileButtonsView>(view);
}

}  // namespace

// Reads the active profile at construction, so the first list already prefers it; an emitter
// passed in takes the place of the environment's current one.
SubprofilesViewController::SubprofilesViewController(std::optional<analytics::AnalyticsEmitter> emitter)
    : spinnerBackground_(ui::make<ui::View>()),
      spinnerView_(ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::large)),
      focusedProfile_(SubprofilesManager::shared()->activeSubprofile()),
      emitter_(emitter ? *emitter : AppEnvironment::currentEmitter()) {
    // Coming back to the picker, focus goes where it prefers (the last focused profile), never back to the creation
    // entry that was left.
    setRestoresFocusAfterTransition(false);
}

// Creates the labels, the logo and the stack view, which are null until this has run. Code that
// may run earlier has to load the view first.
void SubprofilesViewController::buildLayout() {
    // The title heads the screen on the left with the logo level with it on the right, so that the most entries
    // the account allows (five profiles, or four and the creation entry) fit between the title and the notice.
    titleLabel_ = ui::make<ui::Label>();
    titleLabel_->setText(std::string(kTitle));
    titleLabel_->setFrame({{kPickerLeft, kPickerTop}, {kPickerWidth - kPickerLogoSize.width, kPickerTitleHeight}});
    view()->addSubview(titleLabel_);
    orvioLogo_ = ui::make<ui::ImageView>();
    orvioLogo_->setContentMode(ui::ContentMode::scaleAspectFit);
    // Right-aligned and centred on the title: x is 160 + 1600 - 260 = 1500, y is 56 + (100 - 70) /
    // 2 = 71.
    orvioLogo_->setFrame({{kPickerLeft + kPickerWidth - kPickerLogoSize.width,
                           kPickerTop + (kPickerTitleHeight - kPickerLogoSize.height) / 2},
                          kPickerLogoSize});
    view()->addSubview(orvioLogo_);
    subprofilesStackView_ = ui::make<ui::StackView>();
    subprofilesStackView_->setAxis(ui::LayoutAxis::vertical);
    subprofilesStackView_->setAlignment(ui::StackView::Alignment::leading);
    subprofilesStackView_->setSpacing(0);
    // The height of 770 is provisional; each rebuild of the list with a model replaces it with the
    // height of its content.
    subprofilesStackView_->setFrame({{kPickerLeft, kPickerListTop}, {1100, kPickerNoticeTop - kPickerListTop}});
    view()->addSubview(subprofilesStackView_);
    legaleseLabel_ = ui::make<ui::Label>();
    // Zero lifts the limit on lines, so the notice wraps within its width.
    legaleseLabel_->setNumberOfLines(0);
    legaleseLabel_->setFrame({{kPickerLeft, kPickerNoticeTop}, {kPickerWidth, kPickerNoticeHeight}});
    view()->addSubview(legaleseLabel_);
}

void SubprofilesViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    buildLayout();
    loadImagePath(*orvioLogo_, std::string(toRaw(JEXImageAsset::orvioLogoColor)));
    // Comes after the layout so that the spinner's background is added above the title, list and
    // notice.
    setUpSpinner();
    view()->setBackgroundColor(design::color(design::VELPalette::darkCharcoal));
    if (auto text = titleLabel_->text(); text && !text->empty()) {
        // Restyles the plain text set in `buildLayout`, which is why that call has to come first.
        titleLabel_->setAttributedText(
            attributedString(*text, design::JEXFontName::sansBold, ui::Color::white(), kPickerTitleSize, std::nullopt));
    }
    legaleseLabel_->setAttributedText(asText(PrivacyTextWithAlignment::left));
    // Fixes what is read and in which order; the logo is left out.
    view()->setAccessibilityElements(
        std::vector<std::shared_ptr<ui::View>>{titleLabel_, subprofilesStackView_, legaleseLabel_});
    // The observer is a member of this screen, so a strong capture would keep the screen alive
    // through its own member.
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

// The change is queued, so nothing has changed yet when this returns. Successive calls take effect
// in call order, and a screen that has gone by then is skipped.
void SubprofilesViewController::showSpinner(bool show) {
    std::weak_ptr<SubprofilesViewController> weak =
        std::static_pointer_cast<SubprofilesViewController>(shared_from_this());
    dispatch::Queue::main().async(weak, [show](SubprofilesViewController& screen) {
        // Forces the view to load, since the three views below do not exist before `viewDidLoad`.
        screen.view();
        for (const auto& part :
             std::vector<std::shared_ptr<ui::View>>{screen.orvioLogo_, screen.titleLabel_, screen.legaleseLabel_}) {
            part->setHidden(show);
        }
        if (show) {
            // The list is not hidden with the other parts; the opaque-coloured background has to
            // lie in front to cover it.
            screen.view()->bringSubviewToFront(screen.spinnerBackground_);
            screen.spinnerBackground_->setHidden(false);
            screen.spinnerView_->startAnimating();
        } else {
            screen.spinnerBackground_->setHidden(true);
            screen.spinnerView_->stopAnimating();
        }
    });
}

// Stores the model at once but rebuilds the list later, so for a moment the model and the visible
// entries can differ. The spinner's removal is queued before the rebuild.
void SubprofilesViewController::setViewModel(std::shared_ptr<SubprofilesViewModel> viewModel) {
    viewModel_ = std::move(viewModel);
    showSpinner(false);
    std::weak_ptr<SubprofilesViewController> weak =
        std::static_pointer_cast<SubprofilesViewController>(shared_from_this());
    dispatch::Queue::main().async(weak, [](SubprofilesViewController& screen) { screen.refreshSubprofileList(); });
    // Raised in `viewDidAppear` and dropped here, so an appearance yields at most one event, on
    // the first model set after it.
    if (shouldEmitScreenView_) {
        emitScreenViewEventAndCheckReconsentStatus(emitter_, SubprofilesScreenAnalytics::switchSubprofile());
        shouldEmitScreenView_ = false;
    }
}

void SubprofilesViewController::refreshSubprofileList() {
    view();
    // Iterates over a copy because the loop removes entries from the arranged list itself.
    for (const auto& arranged : std::vector<std::shared_ptr<ui::View>>(subprofilesStackView_->arrangedSubviews())) {
        subprofilesStackView_->removeArrangedSubview(arranged);
        ui::constraints::remove(*arranged);
        arranged->removeFromSuperview();
    }
    // A null model leaves the list empty and skips the layout and focus work.
    if (!viewModel_) return;

    std::weak_ptr<SubprofilesViewController> weak =
        std::static_pointer_cast<SubprofilesViewController>(shared_from_this());
    std::shared_ptr<SubprofileButtonsView> last;
    for (const auto& profile : viewModel_->subprofiles()) {
        auto entry = SubprofileButtonsView::create();
        entry->configure(profile.displayName().value_or(kUnnamed), profile.avatar(), profile.avatarAccessibilityText());
        entry->delegate = weak;
        // The tap and focus handlers read the profile back from here with `any_cast`, so the
        // stored type must remain `restkit::Subprofile`; with another type the taps would be
        // ignored.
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
        // Links each neighbouring pair both ways. For Robin and Alex, Robin's lower guide leads to
        // Alex and Alex's upper guide to Robin.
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
        // With no profiles the creation entry stands alone, and its upper guide is given no
        // target.
        if (last) {
            last->bottomFocusGuide()->setPreferredFocusEnvironments({std::weak_ptr<ui::FocusEnvironment>(create)});
            create->topFocusGuide()->setPreferredFocusEnvironments({std::weak_ptr<ui::FocusEnvironment>(last)});
        } else {
            create->topFocusGuide()->setPreferredFocusEnvironments({});
        }
        subprofilesStackView_->addArrangedSubview(create);
    } else if (last) {
        // A full list ends in a profile with nothing beneath it, so the guide that would lead
        // further down is switched off.
        last->bottomFocusGuide()->setEnabled(false);
    }
    // Shrinks or grows the stack to its entries, so that they are not fitted into a height left
    // from the previous list.
    auto frame = subprofilesStackView_->frame();
    frame.size.height = subprofilesStackView_->intrinsicContentSize().height;
    subprofilesStackView_->setFrame(frame);
    view()->setNeedsLayout();
    // Layout is completed before the focus update, so focus is worked out on the new frames. The
    // update is needed because the entry that held focus may just have been removed.
    view()->layoutIfNeeded();
    setNeedsFocusUpdate();
    updateFocusIfNeeded();
}

std::vector<std::shared_ptr<ui::FocusEnvironment>> SubprofilesViewController::preferredFocusEnvironments() const {
    std::size_t position = 0;
    bool found = true;
    // The optional itself is tested, so index 0 counts as found. Model indexes serve as stack
    // positions because entries are added in model order.
    if (focusedProfile_ && viewModel_ && viewModel_->firstIndex(*focusedProfile_)) {
        position = *viewModel_->firstIndex(*focusedProfile_);
    } else if (auto active = SubprofilesManager::shared()->activeSubprofile();
               active && viewModel_ && viewModel_->firstIndex(*active)) {
        position = *viewModel_->firstIndex(*active);
        focusedProfile_ = active;
    } else {
        found = false;
    }
    fallbackEntry_.reset();
    if (!subprofilesStackView_) return {};
    const auto& arranged = subprofilesStackView_->arrangedSubviews();
    // Covers an empty stack, and a new model whose longer list has not been built yet.
    if (position >= arranged.size()) return {};
    // The first entry stands in while the list lacks the profile wanted (a list loaded before that profile was
    // made): focus landing there is not the viewer's choice, so it must not replace the profile wanted.
    if (!found) fallbackEntry_ = arranged[position];
    return {arranged[position]};
}

void SubprofilesViewController::didTapSelectSubprofile(ui::Control& sender) {
    // The pointer form of `any_cast` gives null instead of throwing, so a button without a profile
    // does nothing.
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
    const bool standIn = fallbackEntry_.lock().get() == &focused;
    fallbackEntry_.reset();
    if (!standIn) focusedProfile_ = profile ? std::optional<restkit::Subprofile>(*profile) : std::nullopt;
    for (const auto& arranged : subprofilesStackView_->arrangedSubviews()) {
        if (auto entry = asProfileEntry(arranged)) {
            // Goes through the whole list so that just the focused entry is selected, whichever
            // entry held the selection before.
            entry->selectButton()->setSelected(entry.get() == &focused);
        } else if (auto create = std::dynamic_pointer_cast<NewSubprofileButtonView>(arranged)) {
            create->createButton()->setSelected(false);
        }
    }
}

// Leaves the remembered profile untouched, which is how coming back from the creation steps
// returns focus to a profile.
void SubprofilesViewController::newSubprofileButtonViewFocused(NewSubprofileButtonView& focused) {
    for (const auto& arranged : subprofilesStackView_->arrangedSubviews()) {
        if (auto entry = asProfileEntry(arranged)) entry->selectButton()->setSelected(false);
    }
    focused.createButton()->setSelected(true);
}

void SubprofilesViewController::didDismissViewController(ui::ViewController&) {
    // Passes on this screen, not the one that was dismissed.
    if (auto d = delegate.lock()) d->didDismissViewController(*this);
}

void SubprofilesViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto d = delegate.lock()) d->viewWillAppear();
    ui::AttributedString announcement(a11YHeader_);
    // Marks the full length of the text to be spoken after current speech instead of interrupting
    // it.
    announcement.addAttribute(ui::AttributeKey::speechQueueAnnouncement, true, {0, announcement.length()});
    // The closure owns a copy of the text and no reference to the screen, so the announcement is
    // posted even if the screen leaves within the delay.
    dispatch::Queue::main().asyncAfter(kAnnouncementDelay, [announcement] {
        ui::Accessibility::post(ui::AccessibilityNotification::announcement, announcement);
    });
}

void SubprofilesViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // Raised before the delegate is told, so a model set from within that call still produces the
    // screen view.
    shouldEmitScreenView_ = true;
    if (auto d = delegate.lock()) d->viewDidAppear();
}

}  // namespace orvio

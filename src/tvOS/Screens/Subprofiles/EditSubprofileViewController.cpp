/*
 * Builds the edit-profile screen once and refills it from the model at each appearance. Loading
 * the view creates every row, even those an adult never sees, and ties each control to one
 * delegate method; a refresh then hides, fills and labels the rows for the current profile and
 * derives the stack's height and the reading order from what is left showing. Setting a model only
 * stores it, so a change shows at the next refresh. Presses go out through a weakly held delegate,
 * and no profile data is changed here.
 */
#include "tvOS/Screens/Subprofiles/EditSubprofileViewController.h"

#include <algorithm>

#include "design-system/JEXFontLoader/JEXFontLoader.h"
#include "design-system/common/VELPalette.h"
#include "dispatch/Queue.h"
#include "rest-kit/kolvo/Dataset/ChannelFilter.h"
#include "shared/Analytics/SubprofilesScreenAnalytics.h"
#include "shared/Config/ChannelIDs.h"
#include "shared/EnumsOptionsSets/JEXImageAsset.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/ImageLoading.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "tvOS/Application/AppEmitterExtensions.h"
#include "tvOS/Screens/Subprofiles/SubprofileSpinner.h"
#include "ui/graphics/Image.h"
#include "ui/toolkit/Accessibility.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

namespace {

// Left edge and row size shared by the logo, title, divider, rows and support line, so that they
// stay aligned; the stack's height in buildLayout is computed from the row height.
constexpr double kEditLeft = 160;
constexpr double kEditRowWidth = 1100;
constexpr double kEditRowHeight = 80;
constexpr const char* kEditChildTitle = "Edit child\u2019s profile";
constexpr const char* kEditAdultTitle = "Edit profile";

/// The Shows row reads the filter lower-cased and split at every ",", items kept as they stand (no trimming).
std::vector<std::string> editFilterList(const std::optional<std::string>& filter) {
    // "jex4wumbly, jex3" gives "jex4wumbly" and " jex3": the blank stays on the second item, which
    // then matches no channel.
    if (!filter) return {};
    return restkit::ChannelFilter::parse(*filter, {.trimBlanks = false, .dropEmpty = false, .lowercase = true});
}

// Whole items are compared, so a longer item that merely contains the channel's raw value does not
// count. The list must already be lower-cased, as editFilterList returns it.
bool editFilterContains(const std::vector<std::string>& list, ChannelIDs channel) {
    return std::find(list.begin(), list.end(), std::string(toRaw(channel))) != list.end();
}

}  // namespace

void DoneButton::didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator& coordinator) {
    ui::Button::didUpdateFocus(context, coordinator);
    // The same test serves gaining and losing focus: once focus moves on, the next view is another
    // one, or null, and the fill drops back to 0.2.
    setBackgroundColor(context.nextFocusedView.get() == this ? ui::Color::white() : ui::Color::white().withAlpha(0.2));
}

// The spinner exists from construction, whereas the rows stay null until the view loads. The
// environment's emitter is looked up once, here, so replacing it later does not affect a screen
// already made.
EditSubprofileViewController::EditSubprofileViewController(std::optional<analytics::AnalyticsEmitter> emitter)
    : spinner_(ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::large)),
      emitter_(emitter ? *emitter : AppEnvironment::currentEmitter()) {}

ui::AttributedString EditSubprofileViewController::privacyTxt() {
    auto text = attributedString("For support visit: ", design::JEXFontName::sansRegular,
                                 colorWithHexString("999999", 0.7), 24, std::nullopt, 0);
    text.append(attributedString(kSupportAddress, design::JEXFontName::sansRegular, ui::Color::white().withAlpha(0.7),
                                 24, std::nullopt, 0));
    ui::ParagraphStyle paragraph;
    paragraph.alignment = ui::TextAlignment::left;
    // Set after the append so that the range covers both pieces; before it, only the 19 characters
    // of the lead-in would be left-aligned.
    text.addAttribute(ui::AttributeKey::paragraphStyle, paragraph, {0, text.length()});
    return text;
}

void EditSubprofileViewController::buildLayout() {
    // Only the frame is prepared here; updateUI loads the picture.
    orvioLogo_ = ui::make<ui::ImageView>();
    // The logo's own proportions, at the profile screens' logo size.
    orvioLogo_->setFrame({{kEditLeft, 70}, {220, 70}});
    orvioLogo_->setContentMode(ui::ContentMode::scaleAspectFit);
    view()->addSubview(orvioLogo_);
    editLabel_ = ui::make<ui::Label>();
    // The title in the design system's bold face, as every other heading of the profile screens.
    editLabel_->setFont(
        design::JEXFontLoader::font(design::JEXFontName::sansBold, 56).value_or(ui::Font::boldSystem(56)));
    editLabel_->setTextColor(ui::Color::white());
    editLabel_->setFrame({{kEditLeft, 160}, {1600, 80}});
    view()->addSubview(editLabel_);
    uiDivider_ = ui::make<ui::View>();
    uiDivider_->setBackgroundColor(ui::Color::white().withAlpha(0.2));
    uiDivider_->setFrame({{kEditLeft, 256}, {kEditRowWidth, 2}});
    view()->addSubview(uiDivider_);

    editNameButton_ = ui::make<SubprofilePropertyEditButton>();
    yobButton_ = ui::make<SubprofilePropertyEditButton>();
    channelButton_ = ui::make<SubprofilePropertyEditButton>();
    editAvatarButton_ = ui::make<EditAvatarButton>();
    clearViewingHistoryButton_ = ui::make<SubprofilePropertyEditButton>();
    deleteButton_ = ui::make<SubprofilePropertyEditButton>();
    doneBtn_ = ui::make<DoneButton>();
    doneBtn_->setTitle(std::string("Done"));

    rows_ = ui::make<ui::StackView>();
    rows_->setAxis(ui::LayoutAxis::vertical);
    rows_->setAlignment(ui::StackView::Alignment::leading);
    rows_->setSpacing(14);
    // Room for all seven rows and their six gaps: 7 * 80 + 6 * 14 = 644 points, ending at 934,
    // above the support line at 990. updateUI resizes it to the rows in use.
    rows_->setFrame({{kEditLeft, 290}, {kEditRowWidth, 7 * kEditRowHeight + 6 * 14}});
    view()->addSubview(rows_);
    // The order of this list is the order on screen, and so the order in which the remote's down
    // key walks the rows. updateUI keeps the reading order in step with it by hand, so a new row
    // belongs in both places.
    for (const std::shared_ptr<ui::View>& row :
         std::vector<std::shared_ptr<ui::View>>{editNameButton_, yobButton_, channelButton_, editAvatarButton_,
                                                clearViewingHistoryButton_, deleteButton_}) {
        ui::constraints::make(*row, [](ui::constraints::ConstraintMaker& m) {
            m.size().equalTo(ui::Size{kEditRowWidth, kEditRowHeight});
        });
        rows_->addArrangedSubview(row);
    }
    ui::constraints::make(*doneBtn_, [](ui::constraints::ConstraintMaker& m) {
        m.size().equalTo(ui::Size{300, kEditRowHeight});
    });
    rows_->addArrangedSubview(doneBtn_);

    legaleseLabel_ = ui::make<ui::Label>();
    legaleseLabel_->setFrame({{kEditLeft, 990}, {1600, 40}});
    view()->addSubview(legaleseLabel_);

    connect(*doneBtn_, "edit.done", &EditSubprofileViewControllerDelegate::didTapOnDone);
    connect(*editNameButton_, "edit.name", &EditSubprofileViewControllerDelegate::didTapOnEditName);
    connect(*yobButton_, "edit.yob", &EditSubprofileViewControllerDelegate::didTapOnEditYOB);
    connect(*channelButton_, "edit.channel", &EditSubprofileViewControllerDelegate::didTapOnChannel);
    connect(*editAvatarButton_, "edit.avatar", &EditSubprofileViewControllerDelegate::didTapOnEditAvatar);
    connect(*deleteButton_, "edit.delete", &EditSubprofileViewControllerDelegate::didTapOnDelete);
    connect(*clearViewingHistoryButton_, "edit.clearHistory",
            &EditSubprofileViewControllerDelegate::didTapOnClearingHistory);
}

void EditSubprofileViewController::connect(ui::Control& control, const char* key,
                                           void (EditSubprofileViewControllerDelegate::*intent)()) {
    // The screen owns the control and the control owns the action, so a strong capture would keep
    // the screen alive for ever. shared_from_this also means that this cannot run from the
    // constructor; the screen must already be held by a shared_ptr.
    std::weak_ptr<EditSubprofileViewController> weak =
        std::static_pointer_cast<EditSubprofileViewController>(shared_from_this());
    control.addAction(ui::ControlEvent::primaryActionTriggered, key, [weak, intent](ui::Control&) {
        auto screen = weak.lock();
        if (!screen) return;
        // The delegate is looked up at the press, not when connecting, so it may be set after the
        // view has loaded; with none alive the press does nothing.
        if (auto d = screen->delegate.lock()) ((*d).*intent)();
    });
}

void EditSubprofileViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // Must come first: everything below dereferences the views it creates.
    buildLayout();
    view()->setBackgroundColor(design::color(design::VELPalette::darkCharcoal));
    editNameButton_->setTitle(std::string("Name"));
    yobButton_->setTitle(std::string("Year of birth"));
    channelButton_->setTitle(std::string("Shows"));
    deleteButton_->setTitle(std::string("Delete profile"));
    clearViewingHistoryButton_->setTitle(std::string("Clear viewing history"));
    editAvatarButton_->setTitle(std::string("Picture"));
    // These two rows carry no value, so their spoken label is fixed here. The labels of Name, Year
    // of birth, Shows and Picture include the value and are rebuilt by updateUI.
    deleteButton_->setAccessibilityLabel(deleteButton_->title());
    clearViewingHistoryButton_->setAccessibilityLabel(clearViewingHistoryButton_->title());
    legaleseLabel_->setAttributedText(privacyTxt());

    doneBtn_->layer().setCornerRadius(6);
    doneBtn_->setBackgroundColor(ui::Color::white().withAlpha(0.2));
    // Without the design face the button keeps its own font, while the screen title falls back to
    // the system's bold.
    if (auto font = design::JEXFontLoader::font(design::JEXFontName::sansBold, 29)) {
        doneBtn_->titleLabel()->setFont(*font);
    }
    // White text on the faint fill, dark text once DoneButton turns its background white on focus;
    // otherwise the title would vanish into it.
    doneBtn_->setTitleColor(orvioWhite(), ui::ControlState::normal);
    doneBtn_->setTitleColor(orvioDarkCharcoal(), ui::ControlState::focused);
    doneBtn_->setTitleColor(orvioDarkCharcoal(), ui::ControlState::highlighted);

    installSubprofileSpinner(*view(), spinner_);
}

void EditSubprofileViewController::updateUI() {
    // Asking for the view loads it if needed, so the rows exist even when a refresh comes before
    // the first appearance.
    view();
    const auto& model = viewModel_;
    // No model, or a model that does not know, counts as an adult. A true value therefore implies
    // a model, which is why the child branch below uses it unchecked.
    const bool isChild = model && model->isChild().value_or(false);
    const std::string title = isChild ? kEditChildTitle : kEditAdultTitle;

    loadImagePath(*orvioLogo_, std::string(toRaw(JEXImageAsset::orvioLogoColor)));

    const auto name = model ? model->subprofileName() : std::nullopt;
    editNameButton_->setSubprofileValue(name);
    editNameButton_->setAccessibilityLabel("Name. " + name.value_or(""));
    editLabel_->setText(title);

    if (!isChild) {
        yobButton_->setHidden(true);
        channelButton_->setHidden(true);
    } else {
        // Shown again explicitly, since an earlier refresh may have hidden them for an adult or
        // for a missing model.
        yobButton_->setHidden(false);
        channelButton_->setHidden(false);
        const auto yob = model->yob();
        yobButton_->setSubprofileValue(yob);
        yobButton_->setAccessibilityLabel("Year Of Birth. " + yob.value_or(""));
        const auto list = editFilterList(model->channelFilter());
        channelButton_->setJEXWumblyImage(ui::Image::named(SubprofilePropertyEditButton::kWumblyFocused),
                                          ui::ControlState::focused);
        channelButton_->setJEXWumblyImage(ui::Image::named(SubprofilePropertyEditButton::kWumblyNormal),
                                          ui::ControlState::normal);
        channelButton_->setJEXBexilImage(ui::Image::named(SubprofilePropertyEditButton::kBexilFocused),
                                         ui::ControlState::focused);
        channelButton_->setJEXBexilImage(ui::Image::named(SubprofilePropertyEditButton::kBexilNormal),
                                         ui::ControlState::normal);
        // For "jex3" this gives no Wumbly and a Bexil, and the label "Shows.  JEX Bexil Show. ";
        // the separating blank is added whether or not the first name is there.
        const bool wumbly = editFilterContains(list, ChannelIDs::JexWumbly);
        const bool bexil = editFilterContains(list, ChannelIDs::JexBexil);
        channelButton_->setAccessibilityLabel(std::string("Shows. ") + (wumbly ? "JEX Wumbly Show. " : "") + " " +
                                              (bexil ? "JEX Bexil Show. " : ""));
        // The argument says whether to hide the logo, hence the negation: a channel in the filter
        // passes false.
        channelButton_->setBexilStatus(!bexil);
        channelButton_->setWumblyStatus(!wumbly);
    }

    // Without a model, or when it is not known whether this is the main profile, the row stays
    // visible.
    deleteButton_->setHidden(model && model->isMainProfile().value_or(false));

    ui::AttributedString announcement(title);
    announcement.addAttribute(ui::AttributeKey::speechQueueAnnouncement, true, {0, announcement.length()});
    // The closure holds a copy of the text and not the screen, so it still speaks if the screen
    // has gone. Nothing cancels an earlier one: two refreshes in quick succession give two
    // announcements.
    dispatch::Queue::main().asyncAfter(kAnnouncementDelay, [announcement] {
        ui::Accessibility::post(ui::AccessibilityNotification::announcement, announcement);
    });

    const auto avatarURL = model ? model->avatarURL() : std::nullopt;
    editAvatarButton_->setAvatar(avatarURL);
    const auto avatarText = model ? model->avatarAccessibilityText() : std::nullopt;
    editAvatarButton_->setAccessibilityLabel("Pictures. " + avatarText.value_or(""));

    auto rowsFrame = rows_->frame();
    // Read after the rows were hidden or shown above, as hidden ones take no room: an adult's five
    // rows need 5 * 80 + 4 * 14 = 456 points instead of 644.
    rowsFrame.size.height = rows_->intrinsicContentSize().height;
    rows_->setFrame(rowsFrame);

    // Hidden rows are left out so that VoiceOver does not stop on them; the logo and the divider
    // are not listed either. A main profile ends up with six elements, another adult with seven, a
    // child with nine.
    std::vector<std::shared_ptr<ui::View>> order{editLabel_, editNameButton_};
    if (!yobButton_->isHidden()) order.push_back(yobButton_);
    if (!channelButton_->isHidden()) order.push_back(channelButton_);
    order.push_back(editAvatarButton_);
    order.push_back(clearViewingHistoryButton_);
    if (!deleteButton_->isHidden()) order.push_back(deleteButton_);
    order.push_back(doneBtn_);
    order.push_back(legaleseLabel_);
    view()->setAccessibilityElements(std::move(order));
}

void EditSubprofileViewController::showSpinner(bool show) {
    view();
    if (show) {
        // Raised at each start so that no row covers it.
        view()->bringSubviewToFront(spinner_);
        spinner_->startAnimating();
    } else {
        spinner_->stopAnimating();
    }
}

std::vector<std::shared_ptr<ui::FocusEnvironment>> EditSubprofileViewController::preferredFocusEnvironments() const {
    // Focus may be asked for before the view has loaded, when there is no Name row yet.
    if (!editNameButton_) return {};
    return {editNameButton_};
}

void EditSubprofileViewController::didDismissViewController(ui::ViewController&) {
    // The delegate is handed this screen, whichever controller was reported as dismissed.
    if (auto d = delegate.lock()) d->didDismissViewController(*this);
}

void EditSubprofileViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Refreshing here, rather than once at load, makes a name or picture changed in an editing
    // step show on the way back.
    updateUI();
    emitScreenViewEventAndCheckReconsentStatus(emitter_, SubprofilesScreenAnalytics::editSubprofile());
}

}  // namespace orvio

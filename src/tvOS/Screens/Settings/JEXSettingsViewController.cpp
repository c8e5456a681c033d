/*
 * Shows one settings menu described by a view model: a title, a table with one row per entry, and
 * a left area with the logo, a custom view or the profile panel. setViewModel() stores the model
 * and a refresh, which runs at once on a loaded view and otherwise at the end of viewDidLoad().
 * The refresh covers the title and left area; rows are reloaded by viewWillAppear() or
 * reloadTable(), so a change on a visible screen needs the latter too. Selections go to the
 * delegate, which decides what they do.
 */
#include "tvOS/Screens/Settings/JEXSettingsViewController.h"

#include "dispatch/Queue.h"
#include "shared/Config/JEXConfig.h"
#include "shared/EnumsOptionsSets/AssetImages.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "shared/Theme/JEXBrandTheme.h"
#include "tvOS/Application/AppEmitterExtensions.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "tvOS/Screens/Settings/SubprofileSettingsView.h"
#include "ui/toolkit/Constraint.h"

namespace orvio {

namespace {
// The screen's fixed layout (what an interface file would hold).
constexpr ui::Rect kSettingsTitleFrame{{860, 90}, {960, 70}};
constexpr ui::Rect kSettingsTableFrame{{860, 200}, {960, 800}};
constexpr ui::Rect kSettingsLeftFrame{{0, 0}, {760, 1080}};
// Centred in the left area: (760 - 400) / 2 = 180 across and (1080 - 400) / 2 = 340 down.
constexpr ui::Rect kSettingsLogoFrame{{180, 340}, {400, 400}};
constexpr double kSettingsRowHeight = 80;
// Applied left, right and below, while the top follows the table: the panel spans 80 to 680 across
// and 200 to 1000 down, level with the table at both ends.
constexpr double kSettingsPanelInset = 80;
}  // namespace

JEXSettingsViewController::JEXSettingsViewController(Dependencies dependencies) : d_(std::move(dependencies)) {
    if (!d_.jexConfig) d_.jexConfig = JEXConfig::shared();
    if (!d_.emitter) d_.emitter = AppEnvironment::currentEmitter();
    // The default asks the shared manager at each call, so an account linked later is picked up.
    if (!d_.linkedAccountEmail)
        d_.linkedAccountEmail = [] { return JEXLinkAccountManager::shared()->linkedAccountEmail(); };
    if (!d_.activeSubprofile) d_.activeSubprofile = [] { return SubprofilesManager::shared()->activeSubprofile(); };
}

JEXSettingsViewController::~JEXSettingsViewController() = default;

void JEXSettingsViewController::setUp() {
    ui::ViewController::setUp();
    tableView_ = ui::make<ui::TableView>(kSettingsTableFrame);
    imageView_ = ui::make<ui::ImageView>(imageFromAsset(JEXImageAsset::orvioLogoColor));
    imageView_->setFrame(kSettingsLogoFrame);
    // The word mark is wider than its square area: it keeps its own proportions there.
    imageView_->setContentMode(ui::ContentMode::scaleAspectFit);
    titleLabel_ = ui::make<design::VELTextStyledLabel>(kSettingsTitleFrame);
    leftContentContainerView_ = ui::make<ui::View>(kSettingsLeftFrame);
}

std::optional<std::string> JEXSettingsViewController::canonicalUrl() const {
    return std::string(JEXConfig::analyticsBaseUri) + "/" + viewModel_.analyticsPath;
}

std::optional<std::string> JEXSettingsViewController::uri() const {
    return uriFormat(AnalyticsURISchemeType::app, viewModel_.analyticsPath);
}

void JEXSettingsViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(JEXBrandTheme::defaultTheme.backgroundColor());
    root->addSubview(leftContentContainerView_);
    leftContentContainerView_->addSubview(imageView_);
    root->addSubview(titleLabel_);
    root->addSubview(tableView_);

    orvioText(*titleLabel_, {"", design::VELTextStyleName::headlineMedium, ui::Color::white()});
    tableView_->registerCell([] { return ui::make<JEXSettingsCell>(); }, JEXSettingsCell::reuseIdentifier);
    // preferredFocusEnvironments() relies on this to find the row to return to.
    tableView_->setRemembersLastFocusedIndexPath(true);
    tableView_->setRowHeight(kSettingsRowHeight);
    auto me = self<JEXSettingsViewController>();
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    tableView_->setBackgroundColor(ui::Color::clear());
    imageView_->layer().setCornerRadius(100);
    imageView_->setClipsToBounds(true);
    // Comes after the views are in place: the refresh writes to the title label and ties the left
    // content to the table, which needs both in the same view tree.
    performDeferredAction();
    setUpNotificationObserver();
}

// Before loading, a later call replaces the earlier refresh, so just the last menu is applied. The
// stored closure holds the screen weakly, because the screen owns the closure and a strong
// reference would keep it alive for good.
void JEXSettingsViewController::setViewModel(JEXSettingsViewModel viewModel) {
    viewModel_ = std::move(viewModel);
    std::weak_ptr<JEXSettingsViewController> weak = self<JEXSettingsViewController>();
    deferredAction_ = [weak] {
        if (auto me = weak.lock()) me->refresh();
    };
    if (isViewLoaded()) performDeferredAction();
}

void JEXSettingsViewController::performDeferredAction() {
    auto action = std::move(deferredAction_);
    // Cleared before the action runs, so it runs once, and a view model set from within it is not
    // wiped afterwards.
    deferredAction_ = nullptr;
    if (action) action();
}

void JEXSettingsViewController::removeCustomLeftContent() {
    if (customLeftContentView_) customLeftContentView_->removeFromSuperview();
    customLeftContentView_.reset();
}

void JEXSettingsViewController::refresh() {
    titleLabel_->setText(viewModel_.title);
    removeCustomLeftContent();
    // "My Account" with an active profile gets the panel, built later on the main queue. Without a
    // profile it falls through to the custom view or logo like other menus.
    if (viewModel_ == JEXSettingsViewModel::loggedIn()) {
        if (auto profile = d_.activeSubprofile()) {
            setUpSubprofileView(*profile);
            return;
        }
    }
    // A custom entry whose view is null counts as no custom view, and the logo is shown.
    if (const auto* custom = std::get_if<JEXSettingsViewModel::Custom>(&viewModel_.leftContent);
        custom && custom->view) {
        imageView_->setHidden(true);
        leftContentContainerView_->addSubview(custom->view);
        ui::Constraint::activate({
            custom->view->leftAnchor().constraintEqualTo(leftContentContainerView_->leftAnchor()),
            custom->view->rightAnchor().constraintEqualTo(leftContentContainerView_->rightAnchor()),
            custom->view->topAnchor().constraintEqualTo(tableView_->topAnchor()),
        });
        customLeftContentView_ = custom->view;
    } else {
        imageView_->setHidden(false);
    }
    view()->updateFocusIfNeeded();
}

void JEXSettingsViewController::setUpSubprofileView(const restkit::Subprofile& subprofile) {
    std::weak_ptr<JEXSettingsViewController> weak = self<JEXSettingsViewController>();
    // The profile is copied into the block and the screen is held weakly, since the block runs
    // after this call has returned.
    dispatch::Queue::main().async(weak, [subprofile](JEXSettingsViewController& me) {
        // Removed again here because an earlier queued block may have added a panel since
        // refresh() cleared the area; without this, two panels could lie on top of each other.
        me.removeCustomLeftContent();
        me.imageView_->setHidden(true);
        auto panel = ui::make<SubprofileSettingsView>();
        const auto email = me.d_.linkedAccountEmail();
        if (!email) return;  // no e-mail: the left area stays empty
        panel->configure(subprofile.displayName(), subprofile.avatar(), subprofile.avatarAccessibilityText(), *email);
        auto container = me.leftContentContainerView_;
        container->addSubview(panel);
        ui::Constraint::activate({
            panel->leftAnchor().constraintEqualTo(container->leftAnchor(), kSettingsPanelInset),
            panel->rightAnchor().constraintEqualTo(container->rightAnchor(), -kSettingsPanelInset),
            panel->bottomAnchor().constraintEqualTo(container->bottomAnchor(), -kSettingsPanelInset),
            panel->topAnchor().constraintEqualTo(me.tableView_->topAnchor()),
        });
        me.customLeftContentView_ = panel;
        me.view()->updateFocusIfNeeded();
    });
}

void JEXSettingsViewController::setUpNotificationObserver() {
    auto center = foundation::NotificationCenter::defaultCenter();
    std::weak_ptr<JEXSettingsViewController> weak = self<JEXSettingsViewController>();
    for (const char* name : {SubprofilesManager::activeSubprofileChangedNotification,
                             SubprofilesManager::reassignedActiveSubprofileNotification}) {
        cancellables_.push_back(center->addObserver(name, [weak](const foundation::Notification& n) {
            if (auto me = weak.lock()) me->handleSubprofilesNotification(n);
        }));
    }
}

void JEXSettingsViewController::handleSubprofilesNotification(const foundation::Notification& notification) {
    if (!(viewModel_ == JEXSettingsViewModel::loggedIn())) return;
    // The pointer form of any_cast gives null for an object of another type instead of throwing,
    // so such a notification is ignored.
    const auto* profile = std::any_cast<restkit::Subprofile>(&notification.object);
    if (!profile) return;
    displaySpinner({.show = true, .fullscreen = true});
    setUpSubprofileView(*profile);
    displaySpinner({.show = false});
}

// Built on first use and then kept. It is added to the root after the title and table, so the
// cover lies above them.
void JEXSettingsViewController::makeSpinnerIfNeeded() {
    if (containerView_) return;
    auto root = view();
    containerView_ = ui::make<ui::View>(root->frame());
    containerView_->setBackgroundColor(JEXBrandTheme::defaultTheme.backgroundColor());
    containerView_->setHidden(true);
    root->addSubview(containerView_);
    activityIndicatorView_ = ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::large);
    activityIndicatorView_->setColor(ui::Color::white());
    activityIndicatorView_->setHidesWhenStopped(true);
    containerView_->addSubview(activityIndicatorView_);
    // Uses the container's bounds, not its frame, because a centre is given in the parent view's
    // own coordinates.
    activityIndicatorView_->setCenter(containerView_->bounds().center());
}

void JEXSettingsViewController::displaySpinner(SpinnerOptions options) {
    makeSpinnerIfNeeded();
    view()->setUserInteractionEnabled(!options.show);
    if (!options.show) {
        containerView_->setHidden(true);
        activityIndicatorView_->stopAnimating();
        return;
    }
    if (options.fullscreen) containerView_->setHidden(false);
    activityIndicatorView_->startAnimating();
}

void JEXSettingsViewController::reloadTable() {
    if (isViewLoaded()) tableView_->reloadData();
}

int JEXSettingsViewController::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(viewModel_.entries.size());
}

std::shared_ptr<ui::TableViewCell> JEXSettingsViewController::cellForRowAt(ui::TableView& table,
                                                                           ui::IndexPath indexPath) {
    // Handed out unfilled; willDisplay() puts the content in just before the cell is shown.
    return table.dequeueReusableCell(JEXSettingsCell::reuseIdentifier, indexPath);
}

void JEXSettingsViewController::willDisplay(ui::TableView&, ui::TableViewCell& cell, ui::IndexPath indexPath) {
    // The table may still hold rows of the previous menu until it reloads: with 3 entries left,
    // row 4 is skipped instead of reading past the end.
    if (indexPath.item < 0 || static_cast<std::size_t>(indexPath.item) >= viewModel_.entries.size()) return;
    if (auto* settingsCell = dynamic_cast<JEXSettingsCell*>(&cell))
        refreshSettingCell(viewModel_.entries[static_cast<std::size_t>(indexPath.item)], *settingsCell);
}

// Sets each part on every display, including an empty right text, because a reused cell still
// carries the content of its former row.
void JEXSettingsViewController::refreshSettingCell(JEXSettingsItem item, JEXSettingsCell& cell) {
    cell.setCellType(cellType(item));
    cell.refreshTitle(titleTextStyleItem(item), ui::TextAlignment::left);
    cell.refreshRightText(rightTextStyleItem(item, *JEXLocalStorage::shared(), *JEXConfig::shared()));
    cell.refreshA11Y(accessibilityLabel(item));
}

void JEXSettingsViewController::didSelectRowAt(ui::TableView&, ui::IndexPath indexPath) {
    if (indexPath.item < 0 || static_cast<std::size_t>(indexPath.item) >= viewModel_.entries.size()) return;
    if (auto d = delegate()) d->didSelectSetting(viewModel_.entries[static_cast<std::size_t>(indexPath.item)]);
}

std::vector<std::shared_ptr<ui::FocusEnvironment>> JEXSettingsViewController::preferredFocusEnvironments() const {
    if (!tableView_) return {};
    // The row focused last, when the menu still has it (back from the video settings, About or an alert); the
    // first row otherwise.
    if (const auto last = tableView_->lastFocusedIndexPath();
        last && last->section == 0 && last->item >= 0 &&
        static_cast<std::size_t>(last->item) < viewModel_.entries.size()) {
        // The remembered row may have become a label meanwhile, such as the dimmed sound row;
        // focus then goes to the first row.
        if (auto cell = tableView_->cellForRow(*last); cell && cell->canBecomeFocused()) return {cell};
    }
    if (auto cell = tableView_->cellForRow({0, 0})) return {cell};
    return {};
}

void JEXSettingsViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Picks up flags that were changed while another screen was in front.
    tableView_->reloadData();
}

void JEXSettingsViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    emitScreenViewEventAndCheckReconsentStatus(*d_.emitter, *this);
}

void JEXSettingsViewController::dismiss(bool animated, std::function<void()> completion) {
    ui::ViewController::dismiss(animated, std::move(completion));
    // Tells the delegate only when nothing is presented from here after the base call, so that a
    // coordinator does not drop this screen while something still stands on it.
    if (!presentedViewController()) {
        if (auto d = delegate()) d->didDismissViewController(*this);
    }
}

}  // namespace orvio

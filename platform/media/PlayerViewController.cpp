#include "media/PlayerViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "media/Notifications.h"
#include "ui/Button.h"
#include "ui/ContentViews.h"
#include "ui/Device.h"
#include "ui/FocusEngine.h"
#include "ui/Label.h"
#include "ui/Render.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace media {

namespace {

constexpr double kEdge = 80;        // the controls' side margins
constexpr double kBarHeight = 200;  // the transport bar, above the bottom margin
constexpr double kBarBottom = 60;
constexpr double kButtonWidth = 240;  // the bar's menu buttons and the panel's tabs
constexpr double kButtonHeight = 70;
constexpr double kButtonGap = 20;
constexpr double kPanelTop = 60;
constexpr double kPanelHeight = 560;

bool infoTabsAvailable() {
    return ui::Device::current().isSystemVersionAtLeast(15);
}

/// "m:ss", or "h:mm:ss" from an hour on; whole seconds, truncated.
std::string clockText(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    const auto total = static_cast<long long>(seconds);
    char buffer[32];
    if (total >= 3600)
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", total / 3600, (total / 60) % 60, total % 60);
    else
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld", total / 60, total % 60);
    return buffer;
}

const std::string* metadataText(const PlayerItemPtr& item, MetadataIdentifier identifier) {
    if (!item) return nullptr;
    for (const auto& m : item->externalMetadata())
        if (m.identifier == identifier) return m.stringValue();
    return nullptr;
}

/// Where playback stands as the transport bar shows it: "0:12 / 1:30", the distance from the live edge ("-0:30",
/// "LIVE"), or "--:--" before the item is ready.
std::string positionText(const PlayerPtr& player) {
    const PlayerItemPtr item = player ? player->currentItem() : nullptr;
    if (!item || item->status() != PlayerItemStatus::ReadyToPlay) return "--:--";
    if (item->duration().isIndefinite()) {
        const auto ranges = item->seekableTimeRanges();
        const double end = ranges.empty() ? 0 : ranges.back().end().seconds();
        const double behind = end - player->currentTime().seconds();
        return behind < 1 ? std::string("LIVE") : "-" + clockText(behind);
    }
    return clockText(player->currentTime().seconds()) + " / " + clockText(item->duration().seconds());
}

/// What a bar's menu shows: its title, then each entry's title and state, one a line.
std::string menuSignature(const ui::Menu::Children& menus) {
    std::string out;
    for (const auto& element : menus) {
        out += element->title() + "\n";
        if (auto menu = std::dynamic_pointer_cast<ui::Menu>(element))
            for (const auto& child : menu->children()) {
                auto action = std::dynamic_pointer_cast<ui::Action>(child);
                out += "  " + child->title() + (action && action->state() == ui::MenuElementState::on ? " on\n" : "\n");
            }
    }
    return out;
}

std::vector<std::string> menuTitles(const ui::Menu::Children& menus) {
    std::vector<std::string> out;
    for (const auto& element : menus) out.push_back(element->title());
    return out;
}

}  // namespace

// The views ---------------------------------------------------------------------------------------------------------

/// The root view: lays out the player's layers.
class PlayerRootView : public ui::View {
public:
    explicit PlayerRootView(std::weak_ptr<PlayerViewController> owner) : owner_(std::move(owner)) {}
    std::string typeName() const override { return "PlayerView"; }
    void layoutSubviews() override {
        if (auto owner = owner_.lock()) owner->layoutPlayerView();
    }

private:
    std::weak_ptr<PlayerViewController> owner_;
};

/// Where the video would be drawn; with playback controls it is what focus rests on while nothing else shows.
/// The subtitle of the moment, centred near the bottom of the video on a dark band that fits the text.
class SubtitleView : public ui::View {
public:
    static constexpr double kFontSize = 44;
    static constexpr double kPadding = 16;
    static constexpr double kBottom = 110;  // from the bottom of the video

    void setUp() override {
        ui::View::setUp();
        setUserInteractionEnabled(false);
        setHidden(true);
        band_ = ui::make<ui::View>();
        band_->setBackgroundColor(ui::Color::black().withAlpha(0.6));
        label_ = ui::make<ui::Label>();
        label_->setFont(ui::Font::system(kFontSize));
        label_->setTextColor(ui::Color::white());
        label_->setTextAlignment(ui::TextAlignment::center);
        label_->setNumberOfLines(0);
        label_->setAccessibilityIdentifier("subtitle");
        band_->addSubview(label_);
        addSubview(band_);
    }
    std::string typeName() const override { return "Subtitle"; }
    void setFrame(ui::Rect frame) override {
        ui::View::setFrame(frame);
        layoutSubviews();
    }

    void setText(const std::optional<std::string>& text) {
        if (text == label_->text()) return;
        label_->setText(text);
        setHidden(!text);
        layoutSubviews();
    }
    void layoutSubviews() override {
        const ui::Rect b = bounds();
        const double most = std::max(0.0, b.width() * 0.8 - 2 * kPadding);
        const ui::Size text = label_->sizeThatFits({most, b.height()});
        const double width = std::min(text.width, most) + 2 * kPadding;
        const double height = text.height + 2 * kPadding;
        band_->setFrame({{(b.width() - width) / 2, b.height() - kBottom - height}, {width, height}});
        label_->setFrame({{kPadding, kPadding}, {width - 2 * kPadding, text.height}});
    }

private:
    std::shared_ptr<ui::View> band_;
    std::shared_ptr<ui::Label> label_;
};

class VideoSurfaceView : public ui::View {
public:
    explicit VideoSurfaceView(std::weak_ptr<PlayerViewController> owner) : owner_(std::move(owner)) {}
    std::string typeName() const override { return "VideoSurface"; }
    bool canBecomeFocused() const override {
        auto owner = owner_.lock();
        return owner && owner->canFocusSurface();
    }
    void touchesBegan(ui::Point) override {
        if (auto owner = owner_.lock()) owner->remoteTouched();
    }
    /// For the terminal's status line: "Playing 0:12 / 1:30 · <title>", "Paused ...".
    void describeContent(ui::DescribeInfo& info) const override {
        auto owner = owner_.lock();
        const PlayerPtr player = owner ? owner->player() : nullptr;
        if (!player) return;
        std::string status = player->rate() == 0.0F ? "Paused " : "Playing ";
        status += positionText(player);
        if (const std::string* title = metadataText(player->currentItem(), MetadataIdentifier::Title))
            status += " \u00b7 " + *title;
        info.status = std::move(status);
    }
    /// What a picture of the screen shows here: the current item's stream (its URL's path) at the player's time.
    std::optional<ui::VideoFrame> videoFrame() const {
        auto owner = owner_.lock();
        const PlayerPtr player = owner ? owner->player() : nullptr;
        const PlayerItemPtr item = player ? player->currentItem() : nullptr;
        if (!item || !item->asset()) return std::nullopt;
        ui::VideoFrame frame;
        frame.name = item->asset()->url().path();
        const double now = player->currentTime().seconds();
        frame.position = std::isfinite(now) ? now : 0;
        if (const Time duration = item->duration(); !duration.isIndefinite() && std::isfinite(duration.seconds()))
            frame.duration = duration.seconds();
        frame.paused = player->rate() == 0.0F;
        return frame;
    }

private:
    std::weak_ptr<PlayerViewController> owner_;
};

/// A custom menu of the transport bar.
class TransportMenuButton : public ui::Button {
public:
    TransportMenuButton() : ui::Button(ui::ButtonType::plain) {}
    std::string typeName() const override { return "MenuButton"; }
};

/// The transport bar: the time (elapsed and duration, or the distance from the live edge), the item's title and
/// the custom menu buttons.
class TransportBarView : public ui::View {
public:
    explicit TransportBarView(std::weak_ptr<PlayerViewController> owner) : owner_(std::move(owner)) {}
    std::string typeName() const override { return "TransportBar"; }
    void setUp() override {
        View::setUp();
        title_ = ui::make<ui::Label>();
        addSubview(title_);
    }

    void describeContent(ui::DescribeInfo& info) const override {
        auto owner = owner_.lock();
        const PlayerPtr player = owner ? owner->player() : nullptr;
        info.text = positionText(player);
        if (player && player->rate() == 0.0F) info.extras.emplace_back("[paused]");
    }

    void refresh(const PlayerItemPtr& item) {
        const std::string* title = metadataText(item, MetadataIdentifier::Title);
        title_->setText(title ? std::optional<std::string>(*title) : std::nullopt);
        title_->setHidden(title == nullptr);
    }

    void setMenuItems(const ui::Menu::Children& items) {
        for (auto& b : buttons_) b->removeFromSuperview();
        buttons_.clear();
        for (std::size_t i = 0; i < items.size(); ++i) {
            auto button = ui::make<TransportMenuButton>();
            button->setTitle(items[i]->title());
            if (items[i]->image()) button->setImage(items[i]->image());
            button->addAction(ui::ControlEvent::primaryActionTriggered, "player.menu",
                              [owner = owner_, i](ui::Control&) {
                                  if (auto o = owner.lock()) o->openTransportMenu(i);
                              });
            addSubview(button);
            buttons_.push_back(button);
        }
    }
    const std::vector<std::shared_ptr<TransportMenuButton>>& buttons() const { return buttons_; }

    void layout() {
        const double w = bounds().width();
        double x = w - static_cast<double>(buttons_.size()) * (kButtonWidth + kButtonGap) + kButtonGap;
        for (auto& b : buttons_) {
            b->setFrame({{x, 0}, {kButtonWidth, kButtonHeight}});
            x += kButtonWidth + kButtonGap;
        }
        title_->setFrame({{0, kButtonHeight + kButtonGap}, {w / 2, 50}});
    }

private:
    std::weak_ptr<PlayerViewController> owner_;
    std::shared_ptr<ui::Label> title_;
    std::vector<std::shared_ptr<TransportMenuButton>> buttons_;
};

/// A tab of the info panel; focus moving onto it selects it.
class InfoTabButton : public ui::Button {
public:
    InfoTabButton(std::weak_ptr<PlayerViewController> owner, std::size_t index)
        : ui::Button(ui::ButtonType::plain), owner_(std::move(owner)), index_(index) {}
    std::string typeName() const override { return "InfoTab"; }
    void focusStateChanged(bool focused) override {
        ui::Button::focusStateChanged(focused);
        if (!focused) return;
        // The content changes after the focus update has been delivered.
        dispatch::Queue::main().async([owner = owner_, index = index_] {
            if (auto o = owner.lock()) o->selectInfoTab(index);
        });
    }

private:
    std::weak_ptr<PlayerViewController> owner_;
    std::size_t index_;
};

/// An info-view action's button on the system Info tab.
class InfoActionButton : public ui::Button {
public:
    InfoActionButton() : ui::Button(ui::ButtonType::plain) {}
    std::string typeName() const override { return "InfoAction"; }
};

/// The system Info tab: the item's title and description and the info-view actions.
class SystemInfoView : public ui::View {
public:
    std::string typeName() const override { return "InfoView"; }
};

/// The info panel (or, before version 15, the frame of the custom overlay): a row of tabs over the content.
class InfoPanelView : public ui::View {
public:
    std::string typeName() const override { return "InfoPanel"; }
    void setUp() override {
        View::setUp();
        content_ = ui::make<ui::View>();
        addSubview(content_);
    }
    const std::shared_ptr<ui::View>& content() const { return content_; }
    std::vector<std::shared_ptr<InfoTabButton>>& tabs() { return tabs_; }

    std::vector<std::shared_ptr<ui::FocusEnvironment>> preferredFocusEnvironments() const override {
        std::vector<std::shared_ptr<ui::FocusEnvironment>> out{content_};
        for (const auto& t : tabs_)
            if (t->isSelected()) out.push_back(t);
        for (const auto& t : tabs_) out.push_back(t);
        return out;
    }

    /// Down from a tab enters the tab's content where the content prefers (a rail's first card), not at whatever
    /// happens to sit under the tab (the row of tabs is laid out apart from the content).
    std::shared_ptr<ui::View> nextFocusedViewInside(ui::FocusHeading heading, const ui::View& from) override {
        if (heading != ui::FocusHeading::down) return nullptr;
        if (std::none_of(tabs_.begin(), tabs_.end(), [&from](const auto& t) { return t.get() == &from; }))
            return nullptr;
        ui::Window* window = windowRaw();
        if (!window) return nullptr;
        auto target = window->focusSystem().resolve(*content_);
        return target && window->focusSystem().isFocusable(*target) ? target : nullptr;
    }

    void layout() {
        const double w = bounds().width();
        const double top = tabs_.empty() ? 0 : kButtonHeight + kButtonGap;
        double x = 0;
        for (auto& t : tabs_) {
            t->setFrame({{x, 0}, {kButtonWidth, kButtonHeight}});
            x += kButtonWidth + kButtonGap;
        }
        content_->setFrame({{0, top}, {w, bounds().height() - top}});
        for (const auto& v : content_->subviews()) v->setFrame(content_->bounds());
    }

private:
    std::shared_ptr<ui::View> content_;
    std::vector<std::shared_ptr<InfoTabButton>> tabs_;
};

// Configuration -------------------------------------------------------------------------------------------------------

PlayerViewController::~PlayerViewController() = default;

void PlayerViewController::setPlayer(PlayerPtr player) {
    ui::detail::requireMainThread("media::PlayerViewController::setPlayer");
    proposalToken_.remove();
    subtitleTicks_.remove();
    currentItemObservation_ = rx::Cancellable();
    metadataObservation_ = rx::Cancellable();
    itemStatusObservation_ = rx::Cancellable();
    selectionObserver_.remove();
    player_ = std::move(player);
    if (!player_) {
        refreshSystemMenuItems();
        return;
    }
    std::weak_ptr<PlayerViewController> weak = self<PlayerViewController>();
    proposalToken_ =
        player_->addContentProposalObserver([weak](const PlayerItemPtr& item, const ContentProposalPtr& p) {
            if (auto self = weak.lock()) self->proposalReached(item, p);
        });
    currentItemObservation_ = player_->observeCurrentItem(
        [weak](const PlayerItemPtr& item) {
            if (auto self = weak.lock()) self->currentItemChanged(item);
        },
        true);
    subtitleTicks_ = player_->addPeriodicTimeObserver(Time::seconds(0.25), [weak](Time) {
        if (auto self = weak.lock()) self->refreshSubtitle();
    });
}

void PlayerViewController::currentItemChanged(const PlayerItemPtr& item) {
    metadataObservation_ = rx::Cancellable();
    itemStatusObservation_ = rx::Cancellable();
    selectionObserver_.remove();
    if (item) {
        std::weak_ptr<PlayerViewController> weak = self<PlayerViewController>();
        metadataObservation_ = item->observeExternalMetadata(
            [weak](const std::vector<MetadataItem>&) {
                if (auto self = weak.lock()) self->refreshBarTitle();
            },
            false);
        // The groups are known once the item has loaded; the selection changes by the menus or by the app.
        itemStatusObservation_ = item->observeStatus(
            [weak](const PlayerItemStatus&) {
                if (auto self = weak.lock()) self->refreshSystemMenuItems();
            },
            false);
        selectionObserver_ = foundation::NotificationCenter::defaultCenter()->addObserver(
            std::string(kPlayerItemMediaSelectionDidChangeNotification), item.get(), std::nullopt,
            [weak](const foundation::Notification&) {
                if (auto self = weak.lock()) {
                    self->refreshSystemMenuItems();
                    self->refreshSubtitle();
                }
            });
    }
    refreshBarTitle();
    refreshSystemMenuItems();
    refreshSubtitle();
}

void PlayerViewController::refreshSubtitle() {
    if (!subtitle_) return;
    const PlayerItemPtr item = player_ ? player_->currentItem() : nullptr;
    subtitle_->setText(item ? item->currentLegibleText() : std::nullopt);
}

void PlayerViewController::refreshBarTitle() {
    if (bar_ && barVisible_) bar_->refresh(player_ ? player_->currentItem() : nullptr);
}

void PlayerViewController::setShowsPlaybackControls(bool shows) {
    ui::detail::requireMainThread("media::PlayerViewController::setShowsPlaybackControls");
    if (shows == showsPlaybackControls_) return;
    if (!shows) {
        closeInfoPanel();
        closeTransportMenu();
        if (barVisible_) showBar(false);
    }
    showsPlaybackControls_ = shows;
    if (auto w = focusWindow()) w->focusSystem().setNeedsValidation();
}

void PlayerViewController::setPlaybackControlsIncludeInfoViews(bool includes) {
    includesInfoViews_ = includes;
    if (!includes) closeInfoPanel();
}

void PlayerViewController::setCustomInfoViewControllers(std::vector<std::shared_ptr<ui::ViewController>> controllers) {
    ui::detail::requireMainThread("media::PlayerViewController::setCustomInfoViewControllers");
    std::optional<std::size_t> reopen;
    const bool wasOpen = panel_ && infoTabsAvailable();
    if (wasOpen) {
        reopen = openInfoTab();
        closeInfoPanel();
    }
    customInfoViewControllers_ = std::move(controllers);
    if (reopen && *reopen >= customInfoViewControllers_.size()) reopen.reset();
    if (wasOpen && hasInfoPanel()) openPanel(reopen);
}

void PlayerViewController::setTransportBarCustomMenuItems(ui::Menu::Children items) {
    ui::detail::requireMainThread("media::PlayerViewController::setTransportBarCustomMenuItems");
    closeTransportMenu();
    transportBarCustomMenuItems_ = std::move(items);
    if (bar_) {
        bar_->setMenuItems(barMenuItems());
        layoutPlayerView();
    }
}

void PlayerViewController::setInfoViewActions(std::vector<std::shared_ptr<ui::Action>> actions) {
    ui::detail::requireMainThread("media::PlayerViewController::setInfoViewActions");
    infoViewActions_ = std::move(actions);
    if (panel_ && panelTab_ < panelTabs_.size() && !panelTabs_[panelTab_].controller) installTabContent(panelTab_);
}

void PlayerViewController::setCustomOverlayViewController(std::shared_ptr<ui::ViewController> controller) {
    ui::detail::requireMainThread("media::PlayerViewController::setCustomOverlayViewController");
    const bool wasShown = isCustomOverlayShown();
    if (wasShown) closeInfoPanel();
    customOverlay_ = std::move(controller);
    if (wasShown && hasInfoPanel()) openPanel(std::nullopt);
}

std::shared_ptr<ui::View> PlayerViewController::contentOverlayView() {
    view();
    return contentOverlay_;
}

void PlayerViewController::setContentProposalViewController(std::shared_ptr<ContentProposalViewController> controller) {
    ui::detail::requireMainThread("media::PlayerViewController::setContentProposalViewController");
    if (controller == proposalController_) return;
    // A proposal showing stays until it is dismissed through its own controller.
    if (presentedProposal_ && proposalController_)
        proposalController_->dismissContentProposal(ContentProposalAction::Reject, false, {});
    proposalController_ = std::move(controller);
}

// The view ------------------------------------------------------------------------------------------------------------

void PlayerViewController::loadView() {
    static std::once_flag pictureSource;
    std::call_once(pictureSource, [] {
        ui::setVideoFrameSource("VideoSurface", [](const ui::View& view) -> std::optional<ui::VideoFrame> {
            const auto* surface = dynamic_cast<const VideoSurfaceView*>(&view);
            return surface ? surface->videoFrame() : std::nullopt;
        });
        ui::setPlatformPanel("InfoPanel", ui::BlurEffectStyle::regular, 28);
        ui::setPlatformSegment("InfoTab");
    });
    std::weak_ptr<PlayerViewController> weak = self<PlayerViewController>();
    auto root = ui::make<PlayerRootView>(weak);
    root->setFrame(ui::Screen::main().bounds());
    root->setBackgroundColor(ui::Color::black());
    surface_ = ui::make<VideoSurfaceView>(weak);
    subtitle_ = ui::make<SubtitleView>();
    contentOverlay_ = ui::make<ui::View>();
    contentOverlay_->setAccessibilityIdentifier("contentOverlay");
    bar_ = ui::make<TransportBarView>(weak);
    bar_->setHidden(true);
    bar_->setMenuItems(barMenuItems());
    root->addSubview(surface_);
    root->addSubview(subtitle_);
    root->addSubview(contentOverlay_);
    root->addSubview(bar_);
    setView(root);
}

void PlayerViewController::layoutPlayerView() {
    auto* root = viewIfLoaded();
    if (!root) return;
    const ui::Rect b = root->bounds();
    surface_->setFrame(presentedProposal_ && proposalController_ ? proposalController_->preferredPlayerViewFrame() : b);
    subtitle_->setFrame(surface_->frame());
    contentOverlay_->setFrame(b);
    bar_->setFrame({{kEdge, b.height() - kBarBottom - kBarHeight}, {b.width() - 2 * kEdge, kBarHeight}});
    bar_->layout();
    if (menuView_ && menuItemIndex_ && *menuItemIndex_ < bar_->buttons().size()) {
        const ui::Rect button = bar_->buttons()[*menuItemIndex_]->frame();
        const double height = menuView_->frame().height();
        const double x = std::min(bar_->frame().minX() + button.minX(), b.width() - kEdge - ui::MenuView::kWidth);
        menuView_->setFrame({{x, bar_->frame().minY() - kButtonGap - height}, {ui::MenuView::kWidth, height}});
    }
    if (panel_) {
        panel_->setFrame({{kEdge, kPanelTop}, {b.width() - 2 * kEdge, kPanelHeight}});
        panel_->layout();
    }
    if (presentedProposal_ && proposalController_)
        if (auto* v = proposalController_->viewIfLoaded()) v->setFrame(b);
}

std::vector<std::shared_ptr<ui::FocusEnvironment>> PlayerViewController::preferredFocusEnvironments() const {
    if (presentedProposal_ && proposalController_) return {proposalController_};
    if (menuView_) return {menuView_};
    if (panel_) {
        std::vector<std::shared_ptr<ui::FocusEnvironment>> out;
        if (panelContent_) out.push_back(panelContent_);
        out.push_back(panel_);
        return out;
    }
    if (surface_) return {surface_};
    return ViewController::preferredFocusEnvironments();
}

bool PlayerViewController::canFocusSurface() const {
    return showsPlaybackControls_ && !(presentedProposal_ && proposalController_);
}

void PlayerViewController::focusPreferred() {
    auto w = focusWindow();
    if (!w) return;
    auto& focus = w->focusSystem();
    focus.runPending();
    auto target = focus.resolve(*this);
    if (target && target != focus.focusedView()) focus.updateFocus(target);
}

// Presses -------------------------------------------------------------------------------------------------------------

bool PlayerViewController::focusIsOnSurface() const {
    auto w = focusWindow();
    auto focused = w ? w->focusedView() : nullptr;
    return !focused || focused == surface_;
}

bool PlayerViewController::focusIsInTransportBar() const {
    auto w = focusWindow();
    auto focused = w ? w->focusedView() : nullptr;
    return focused && bar_ && focused->isDescendant(*bar_);
}

bool PlayerViewController::takesPress(const ui::Press& press) const {
    const bool proposalShown = presentedProposal_ && proposalController_;
    if (press.type == ui::PressType::menu && proposalShown) return true;
    if (proposalShown || !controlsActive()) return false;
    if (press.type == ui::PressType::menu) return panel_ || menuView_ || barVisible_;
    if (panel_) return press.type == ui::PressType::upArrow;
    if (menuView_) return false;
    if (focusIsInTransportBar()) return press.type == ui::PressType::downArrow;
    if (!focusIsOnSurface()) return false;
    switch (press.type) {
        case ui::PressType::leftArrow:
        case ui::PressType::rightArrow:
            return !requiresLinearPlayback_ && player_ && player_->currentItem();
        case ui::PressType::playPause:
            return player_ != nullptr;
        case ui::PressType::select:
            return true;
        case ui::PressType::downArrow:
            return hasInfoPanel();
        case ui::PressType::upArrow:
            return barVisible_ && !bar_->buttons().empty();
        case ui::PressType::menu:
            break;
    }
    return false;
}

void PlayerViewController::pressesBegan(const ui::Press& press) {
    auto keep = self<PlayerViewController>();
    if (barVisible_) restartBarTimer();
    const bool takes = takesPress(press);
    pressRoutes_[press.type] = takes ? PressRoute::consumed : PressRoute::passed;
    if (!takes) ViewController::pressesBegan(press);
}

void PlayerViewController::pressesEnded(const ui::Press& press) {
    auto keep = self<PlayerViewController>();
    auto it = pressRoutes_.find(press.type);
    if (it == pressRoutes_.end()) return;  // a responder below took its beginning
    const PressRoute route = it->second;
    pressRoutes_.erase(it);
    if (route == PressRoute::passed) {
        ViewController::pressesEnded(press);
        return;
    }
    handlePress(press);
}

void PlayerViewController::pressesCancelled(const ui::Press& press) {
    auto it = pressRoutes_.find(press.type);
    if (it == pressRoutes_.end()) return;
    const PressRoute route = it->second;
    pressRoutes_.erase(it);
    if (route == PressRoute::passed) ViewController::pressesCancelled(press);
}

void PlayerViewController::handlePress(const ui::Press& press) {
    switch (press.type) {
        case ui::PressType::menu:
            if (presentedProposal_ && proposalController_) {
                proposalController_->dismissContentProposal(ContentProposalAction::Reject, true, {});
            } else if (panel_) {
                closeInfoPanel();
            } else if (menuView_) {
                closeTransportMenu();
            } else if (barVisible_) {
                showBar(false);
            }
            return;
        case ui::PressType::leftArrow:
            skip(-kSkipSeconds);
            return;
        case ui::PressType::rightArrow:
            skip(kSkipSeconds);
            return;
        case ui::PressType::playPause:
            togglePlayback();
            showBar(true);  // the bar says what happened: paused, or playing on
            return;
        case ui::PressType::select:
            if (barVisible_)
                restartBarTimer();
            else
                showBar(true);
            return;
        case ui::PressType::downArrow:
            if (focusIsInTransportBar()) {
                if (auto w = focusWindow()) w->focusSystem().updateFocus(surface_, ui::FocusHeading::down);
            } else if (!panel_) {
                openPanel(std::nullopt);
            }
            return;
        case ui::PressType::upArrow:
            if (panel_) {
                auto w = focusWindow();
                if (!w || !w->focusSystem().moveFocus(ui::FocusHeading::up)) closeInfoPanel();
            } else if (barVisible_ && !bar_->buttons().empty()) {
                if (auto w = focusWindow()) w->focusSystem().updateFocus(bar_->buttons().front(), ui::FocusHeading::up);
            }
            return;
    }
}

void PlayerViewController::remoteTouched() {
    if (!controlsActive() || (presentedProposal_ && proposalController_)) return;
    if (barVisible_)
        restartBarTimer();
    else
        showBar(true);
}

// Navigation and playback
// -----------------------------------------------------------------------------------------------

void PlayerViewController::skip(double seconds) {
    if (!player_) return;
    auto item = player_->currentItem();
    if (!item || item->status() != PlayerItemStatus::ReadyToPlay) return;
    const auto ranges = item->seekableTimeRanges();
    if (ranges.empty() || !ranges.back().isValid()) return;
    const Time from = player_->currentTime();
    const double start = ranges.back().start().seconds();
    const double end = ranges.back().end().seconds();
    const double target = std::clamp(from.seconds() + seconds, start, end);
    if (std::abs(target - from.seconds()) < 1e-9) return;  // already at the edge
    navigate(from, Time::seconds(target));
}

bool PlayerViewController::navigate(Time from, Time to) {
    auto keep = self<PlayerViewController>();
    auto delegate = delegate_.lock();
    const Time answer = delegate ? delegate->timeToSeekAfterUserNavigated(*this, from, to) : to;
    if (!answer.isValid() || std::abs(answer.seconds() - from.seconds()) < 1e-9) return false;  // refused
    if (!player_) return false;
    player_->seek(answer);
    if (delegate) delegate->willResumePlaybackAfterUserNavigated(*this, from, answer);
    return true;
}

bool PlayerViewController::simulateUserSeek(Time from, Time to) {
    ui::detail::requireMainThread("media::PlayerViewController::simulateUserSeek");
    if (!showsPlaybackControls_ || requiresLinearPlayback_ || !player_ || !player_->currentItem()) return false;
    return navigate(from, to);
}

void PlayerViewController::togglePlayback() {
    if (!player_) return;
    if (player_->rate() != 0.0F)
        player_->pause();
    else
        player_->play();
}

void PlayerViewController::setTransportBarVisible(bool visible) {
    ui::detail::requireMainThread("media::PlayerViewController::setTransportBarVisible");
    if (visible && !controlsActive()) return;
    showBar(visible);
}

void PlayerViewController::showBar(bool visible) {
    if (visible == barVisible_) {
        if (visible) restartBarTimer();
        return;
    }
    auto keep = self<PlayerViewController>();
    if (auto delegate = delegate_.lock()) delegate->willTransitionToVisibilityOfTransportBar(*this, visible);
    const bool focusInBar = focusIsInTransportBar();
    barVisible_ = visible;
    if (!visible) {
        barTimer_.cancel();
        closeTransportMenu();
    }
    if (bar_) {
        if (visible) bar_->refresh(player_ ? player_->currentItem() : nullptr);
        bar_->setHidden(!visible);
        layoutPlayerView();
    }
    if (!visible && focusInBar) focusPreferred();  // back to the video from a hidden menu button
    if (visible) restartBarTimer();
}

void PlayerViewController::restartBarTimer() {
    if (!barVisible_) return;
    std::weak_ptr<PlayerViewController> weak = self<PlayerViewController>();
    barTimer_ = dispatch::Queue::main().asyncAfterCancellable(kTransportBarTimeout, [weak] {
        auto self = weak.lock();
        if (!self || !self->barVisible_) return;
        if (self->menuView_) {
            self->restartBarTimer();  // the bar stays while one of its menus is open
            return;
        }
        self->showBar(false);
    });
}

// The transport bar's menus
// ----------------------------------------------------------------------------------------------

ui::Menu::Children PlayerViewController::barMenuItems() const {
    ui::Menu::Children items = transportBarCustomMenuItems_;
    items.insert(items.end(), systemMenuItems_.begin(), systemMenuItems_.end());
    return items;
}

ui::Menu::Children PlayerViewController::makeSystemMenuItems() const {
    const PlayerItemPtr item = player_ ? player_->currentItem() : nullptr;
    if (!item || !item->asset()) return {};
    const MediaSelection selection = item->currentMediaSelection();
    const std::weak_ptr<PlayerItem> weakItem = item;
    const auto entry = [&](std::string title, MediaSelectionOptionPtr option, const MediaSelectionGroupPtr& group) {
        const bool selected = selection.selectedOption(group) == option;
        auto action = ui::Action::make(std::move(title), std::nullopt, [weakItem, option, group](ui::Action&) {
            if (auto picked = weakItem.lock()) picked->select(option, group);
        });
        action->setState(selected ? ui::MenuElementState::on : ui::MenuElementState::off);
        return action;
    };
    ui::Menu::Children menus;
    if (auto legible = item->asset()->mediaSelectionGroup(kMediaCharacteristicLegible)) {
        ui::Menu::Children entries;
        if (legible->allowsEmptySelection()) entries.push_back(entry("Off", nullptr, legible));
        for (const auto& option : legible->options()) entries.push_back(entry(option->displayName(), option, legible));
        menus.push_back(ui::Menu::make("Subtitles", std::nullopt, std::nullopt, ui::MenuOptions::singleSelection,
                                       std::move(entries)));
    }
    if (auto audible = item->asset()->mediaSelectionGroup(kMediaCharacteristicAudible);
        audible && audible->options().size() >= 2) {
        ui::Menu::Children entries;
        for (const auto& option : audible->options()) entries.push_back(entry(option->displayName(), option, audible));
        menus.push_back(
            ui::Menu::make("Audio", std::nullopt, std::nullopt, ui::MenuOptions::singleSelection, std::move(entries)));
    }
    return menus;
}

void PlayerViewController::refreshSystemMenuItems() {
    auto menus = makeSystemMenuItems();
    const bool changed = menuSignature(menus) != menuSignature(systemMenuItems_);
    const bool buttonsChange = menuTitles(menus) != menuTitles(systemMenuItems_);
    // An open system menu shows the old entries; it closes when they change.
    if (changed && menuView_ && menuItemIndex_ && *menuItemIndex_ >= transportBarCustomMenuItems_.size())
        closeTransportMenu();
    // The new menus act on the item current now, even where they read as the old ones did.
    systemMenuItems_ = std::move(menus);
    if (!bar_ || !buttonsChange) return;
    const bool focusWasInBar = focusIsInTransportBar();
    bar_->setMenuItems(barMenuItems());
    layoutPlayerView();
    if (focusWasInBar && !focusIsInTransportBar()) {
        if (auto w = focusWindow(); w && barVisible_ && !bar_->buttons().empty()) {
            w->focusSystem().runPending();
            w->focusSystem().updateFocus(bar_->buttons().front());
        } else {
            focusPreferred();
        }
    }
}

void PlayerViewController::openTransportMenu(std::size_t itemIndex) {
    const ui::Menu::Children items = barMenuItems();
    if (itemIndex >= items.size()) return;
    const auto element = items[itemIndex];
    auto menu = std::dynamic_pointer_cast<ui::Menu>(element);
    if (!menu) {
        performMenuAction({element->title()});  // a bare action in the bar acts at once
        return;
    }
    closeTransportMenu();
    std::weak_ptr<PlayerViewController> weak = self<PlayerViewController>();
    menuView_ =
        ui::make<ui::MenuView>(menu->children(), [weak, title = menu->title()](const std::vector<std::string>& path) {
            auto self = weak.lock();
            if (!self) return;
            std::vector<std::string> full{title};
            full.insert(full.end(), path.begin(), path.end());
            self->performMenuAction(full);
        });
    menuItemIndex_ = itemIndex;
    view()->addSubview(menuView_);
    if (presentedProposal_ && proposalController_)
        if (proposalController_->isViewLoaded()) view()->bringSubviewToFront(proposalController_->view());
    layoutPlayerView();
    focusPreferred();
}

void PlayerViewController::closeTransportMenu() {
    if (!menuView_) return;
    auto index = menuItemIndex_;
    menuView_->removeFromSuperview();
    menuView_.reset();
    menuItemIndex_.reset();
    if (barVisible_ && index && bar_ && *index < bar_->buttons().size()) {
        if (auto w = focusWindow()) {
            w->focusSystem().runPending();
            w->focusSystem().updateFocus(bar_->buttons()[*index]);
        }
    } else {
        focusPreferred();
    }
}

std::optional<std::string> PlayerViewController::openTransportMenu() const {
    const ui::Menu::Children items = barMenuItems();
    if (!menuView_ || !menuItemIndex_ || *menuItemIndex_ >= items.size()) return std::nullopt;
    return items[*menuItemIndex_]->title();
}

bool PlayerViewController::performMenuAction(const std::vector<std::string>& path) {
    ui::detail::requireMainThread("media::PlayerViewController::performMenuAction");
    // A copy: choosing a system menu's entry changes the selection, which rebuilds the system menus.
    const ui::Menu::Children items = barMenuItems();
    auto found = ui::findMenuElement(items, path);
    auto action = found ? std::dynamic_pointer_cast<ui::Action>(found->element) : nullptr;
    if (!action || action->isDisabled()) return false;
    auto keep = self<PlayerViewController>();
    closeTransportMenu();
    if (barVisible_) restartBarTimer();
    const bool chosen = ui::chooseMenuAction(items, path);
    // The system menus read the item's selection again: a pick the item refused leaves the marks as they were.
    refreshSystemMenuItems();
    return chosen;
}

// The info panel
// ---------------------------------------------------------------------------------------------------------

std::vector<PlayerViewController::InfoTab> PlayerViewController::infoTabs() const {
    std::vector<InfoTab> tabs;
    const PlayerItemPtr item = player_ ? player_->currentItem() : nullptr;
    if (!infoViewActions_.empty() || metadataText(item, MetadataIdentifier::Title))
        tabs.push_back({"Info", nullptr, std::nullopt});
    for (std::size_t i = 0; i < customInfoViewControllers_.size(); ++i) {
        const auto& c = customInfoViewControllers_[i];
        tabs.push_back({c->title().value_or(""), c, i});
    }
    return tabs;
}

bool PlayerViewController::hasInfoPanel() const {
    if (!controlsActive() || !includesInfoViews_ || !player_ || !player_->currentItem()) return false;
    return infoTabsAvailable() ? !infoTabs().empty() : customOverlay_ != nullptr;
}

bool PlayerViewController::openPanel(std::optional<std::size_t> customIndex) {
    if (!hasInfoPanel()) return false;
    auto keep = self<PlayerViewController>();
    closeTransportMenu();
    if (infoTabsAvailable()) {
        panelTabs_ = infoTabs();
    } else {
        panelTabs_ = {InfoTab{"", customOverlay_, std::nullopt}};
    }
    std::size_t tabIndex = 0;
    for (std::size_t i = 0; i < panelTabs_.size(); ++i) {
        const bool wanted =
            customIndex ? panelTabs_[i].customIndex == customIndex : panelTabs_[i].controller != nullptr;
        if (wanted) {
            tabIndex = i;
            break;
        }
    }
    panel_ = ui::make<InfoPanelView>();
    std::weak_ptr<PlayerViewController> weak = keep;
    if (infoTabsAvailable()) {
        for (std::size_t i = 0; i < panelTabs_.size(); ++i) {
            auto tab = ui::make<InfoTabButton>(weak, i);
            tab->setTitle(panelTabs_[i].title);
            panel_->insertSubview(tab, i);  // the row of tabs reads before the content
            panel_->tabs().push_back(tab);
        }
    }
    view()->addSubview(panel_);
    if (presentedProposal_ && proposalController_)
        if (proposalController_->isViewLoaded()) view()->bringSubviewToFront(proposalController_->view());
    installTabContent(tabIndex);
    focusPreferred();
    return true;
}

void PlayerViewController::installTabContent(std::size_t tabIndex) {
    if (!panel_ || tabIndex >= panelTabs_.size()) return;
    removeTabContent();
    panelTab_ = tabIndex;
    for (std::size_t i = 0; i < panel_->tabs().size(); ++i) panel_->tabs()[i]->setSelected(i == tabIndex);
    const InfoTab& tab = panelTabs_[tabIndex];
    if (tab.controller) {
        addChild(tab.controller);
        panel_->content()->addSubview(tab.controller->view());
        tab.controller->didMoveToParent(this);
        panelContent_ = tab.controller;
        // A tab is named by its controller's title, which a controller may set only once its view has loaded.
        if (tabIndex < panel_->tabs().size()) {
            panelTabs_[tabIndex].title = tab.controller->title().value_or("");
            panel_->tabs()[tabIndex]->setTitle(panelTabs_[tabIndex].title);
        }
    } else {
        auto info = ui::make<SystemInfoView>();
        const PlayerItemPtr item = player_ ? player_->currentItem() : nullptr;
        double y = 0;
        for (auto identifier : {MetadataIdentifier::Title, MetadataIdentifier::Description}) {
            if (const std::string* text = metadataText(item, identifier)) {
                auto label = ui::make<ui::Label>();
                label->setText(*text);
                label->setNumberOfLines(identifier == MetadataIdentifier::Title ? 1 : 3);
                label->setFrame({{0, y}, {1200, identifier == MetadataIdentifier::Title ? 60.0 : 150.0}});
                info->addSubview(label);
                y += identifier == MetadataIdentifier::Title ? 70 : 160;
            }
        }
        double x = 0;
        std::weak_ptr<PlayerViewController> weak = self<PlayerViewController>();
        for (std::size_t i = 0; i < infoViewActions_.size(); ++i) {
            const auto& action = infoViewActions_[i];
            if (action->isHidden()) continue;
            auto button = ui::make<InfoActionButton>();
            button->setTitle(action->title());
            if (action->image()) button->setImage(action->image());
            button->setEnabled(!action->isDisabled());
            button->setFrame({{x, y}, {kButtonWidth + 100, kButtonHeight}});
            button->addAction(ui::ControlEvent::primaryActionTriggered, "player.infoAction", [weak, i](ui::Control&) {
                if (auto self = weak.lock()) self->performInfoViewAction(i);
            });
            info->addSubview(button);
            x += kButtonWidth + 100 + kButtonGap;
        }
        panel_->content()->addSubview(info);
    }
    layoutPlayerView();
}

void PlayerViewController::removeTabContent() {
    if (!panel_) return;
    if (auto c = std::exchange(panelContent_, nullptr)) {
        c->willMoveToParent(nullptr);
        if (auto* v = c->viewIfLoaded()) v->removeFromSuperview();
        c->removeFromParent();
    }
    while (!panel_->content()->subviews().empty()) panel_->content()->subviews().back()->removeFromSuperview();
}

void PlayerViewController::selectInfoTab(std::size_t tabIndex) {
    if (!panel_ || tabIndex >= panelTabs_.size() || tabIndex == panelTab_) return;
    installTabContent(tabIndex);
}

bool PlayerViewController::openInfoTab(std::size_t index) {
    ui::detail::requireMainThread("media::PlayerViewController::openInfoTab");
    if (!infoTabsAvailable() || index >= customInfoViewControllers_.size() || !hasInfoPanel()) return false;
    if (!panel_) return openPanel(index);
    for (std::size_t i = 0; i < panelTabs_.size(); ++i)
        if (panelTabs_[i].customIndex == index) {
            if (i != panelTab_) installTabContent(i);
            focusPreferred();
            return true;
        }
    return false;
}

std::optional<std::size_t> PlayerViewController::openInfoTab() const {
    if (!panel_ || panelTab_ >= panelTabs_.size()) return std::nullopt;
    return panelTabs_[panelTab_].customIndex;
}

bool PlayerViewController::isCustomOverlayShown() const {
    return panel_ && !infoTabsAvailable() && customOverlay_ && panelContent_ == customOverlay_;
}

bool PlayerViewController::closeInfoPanel() {
    if (!panel_) return false;
    auto keep = self<PlayerViewController>();
    removeTabContent();
    panel_->removeFromSuperview();
    panel_.reset();
    panelTabs_.clear();
    panelTab_ = 0;
    focusPreferred();
    return true;
}

bool PlayerViewController::performInfoViewAction(std::size_t index) {
    ui::detail::requireMainThread("media::PlayerViewController::performInfoViewAction");
    if (index >= infoViewActions_.size() || infoViewActions_[index]->isDisabled()) return false;
    auto action = infoViewActions_[index];
    auto keep = self<PlayerViewController>();
    closeInfoPanel();
    return ui::perform(*action);
}

// Proposals
// ----------------------------------------------------------------------------------------------------------------

ContentProposalPtr PlayerViewController::presentedContentProposal() const {
    return presentedProposal_;
}

void PlayerViewController::proposalReached(const PlayerItemPtr& item, const ContentProposalPtr& proposal) {
    (void)item;
    if (presentedProposal_ || !proposal) return;
    auto keep = self<PlayerViewController>();
    auto delegate = delegate_.lock();
    if (!delegate || !delegate->shouldPresent(*this, proposal)) return;
    if (!proposalController_ || presentedProposal_) return;
    presentProposal(proposal);
}

void PlayerViewController::presentProposal(const ContentProposalPtr& proposal) {
    auto root = view();
    auto controller = proposalController_;
    closeTransportMenu();
    presentedProposal_ = proposal;
    controller->presented(std::weak_ptr<ContentProposalPresenter>(self<PlayerViewController>()), proposal);
    addChild(controller);
    auto proposalView = controller->view();
    proposalView->setFrame(root->bounds());
    root->addSubview(proposalView);  // will-appear now, did-appear in the next turn (when showing)
    controller->didMoveToParent(this);
    layoutPlayerView();
    focusPreferred();
}

void PlayerViewController::dismissContentProposal(ContentProposalViewController& controller,
                                                  ContentProposalAction action, bool animated,
                                                  std::function<void()> completion) {
    (void)animated;
    ui::detail::requireMainThread("media::PlayerViewController::dismissContentProposal");
    if (&controller != proposalController_.get() || !presentedProposal_) {
        controller.dismissed();
        if (completion) completion();
        return;
    }
    auto keep = self<PlayerViewController>();
    auto keepController = proposalController_;
    auto proposal = std::exchange(presentedProposal_, nullptr);
    controller.willMoveToParent(nullptr);
    if (auto* v = controller.viewIfLoaded()) v->removeFromSuperview();  // will-disappear now, did- next turn
    controller.removeFromParent();
    controller.dismissed();
    layoutPlayerView();
    focusPreferred();
    std::weak_ptr<PlayerViewController> weak = keep;
    dispatch::Queue::main().async([weak, proposal, action, completion = std::move(completion)] {
        if (auto self = weak.lock()) {
            if (auto delegate = self->delegate_.lock()) {
                if (action == ContentProposalAction::Accept)
                    delegate->didAccept(*self, proposal);
                else
                    delegate->didReject(*self, proposal);
            }
        }
        if (completion) completion();
    });
}

}  // namespace media

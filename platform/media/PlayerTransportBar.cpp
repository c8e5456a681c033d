#include "media/PlayerTransportBar.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "media/detail/PlayerViews.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/FocusEngine.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/Window.h"

namespace media {

using detail::kBarBottom;
using detail::kBarHeight;
using detail::kButtonGap;
using detail::kButtonHeight;
using detail::kEdge;
using detail::kMenuPanelPadding;

namespace {

/// What the bar's menus offer: each one's title, then its entries' titles (and theirs, for a menu among them), one
/// a line, indented by depth (which of them is on aside).
std::string menuOffer(const ui::Menu::Children& menus, const std::string& indent = "") {
    std::string out;
    for (const auto& element : menus) {
        out += indent + element->title() + "\n";
        if (auto menu = std::dynamic_pointer_cast<ui::Menu>(element)) out += menuOffer(menu->children(), indent + "  ");
    }
    return out;
}

std::vector<std::string> menuTitles(const ui::Menu::Children& menus) {
    std::vector<std::string> out;
    for (const auto& element : menus) out.push_back(element->title());
    return out;
}

/// The room between a menu button's icon and its title.
constexpr double kMenuButtonImagePadding = 12;
/// The room on either side of a menu button's title and icon: its platter's ends when it is focused.
constexpr double kMenuButtonSidePadding = 30;
/// The room between an open menu's entry's icon and its title: the entries' icons are smaller than the buttons' and
/// come with less room of their own, so this shows as much room as the buttons show.
constexpr double kMenuRowImagePadding = 16;

/// A menu of the transport bar: its title (after its icon), on the platform's light platter while focused and while
/// its menu is open (the focus then in the menu).
class TransportMenuButton : public ui::Button {
public:
    TransportMenuButton() : ui::Button(ui::ButtonType::plain) {}
    std::string typeName() const override { return "MenuButton"; }
    void setUp() override {
        ui::Button::setUp();
        setImagePadding(kMenuButtonImagePadding);
        setContentEdgeInsets({0, kMenuButtonSidePadding, 0, kMenuButtonSidePadding});
    }
    /// The button's width in the bar: its title and icon with the room either side, so that the last one's title
    /// stands as far from the bar's right edge whatever its length.
    double barWidth() const { return intrinsicContentSize().width; }
    /// Its menu opened or closed: the button stays highlighted while it is open.
    void setMenuOpen(bool open) {
        menuOpen_ = open;
        ui::Button::setHighlighted(open);
    }
    void setHighlighted(bool highlighted) override { ui::Button::setHighlighted(highlighted || menuOpen_); }

private:
    bool menuOpen_ = false;
};

/// An open menu of the bar: its entries' icons stand as far from their titles as the buttons' do, and in their
/// titles' colour (dark with the title on the focused entry's platter).
class TransportMenuView : public ui::MenuView {
public:
    using ui::MenuView::MenuView;
    void didAddSubview(ui::View& view) override {
        ui::MenuView::didAddSubview(view);
        auto* row = dynamic_cast<ui::MenuItemButton*>(&view);
        if (!row) return;
        row->setImagePadding(kMenuRowImagePadding);
        if (auto title = row->titleLabel()) row->setTintColor(title->textColor());
    }
    /// A menu opens on its entry in use (the subtitle or soundtrack selected), else on its first entry.
    std::vector<std::shared_ptr<ui::FocusEnvironment>> preferredFocusEnvironments() const override {
        for (const auto& row : rows()) {
            const auto action = std::dynamic_pointer_cast<ui::Action>(row->element());
            if (action && action->state() == ui::MenuElementState::on && row->isEnabled()) return {row};
        }
        return ui::MenuView::preferredFocusEnvironments();
    }
};

}  // namespace

/// The transport bar's view: the item's title over the scrubber (a track, its played part and the playhead),
/// the elapsed time under the track's start and the remaining time under its end, the menu buttons at the top
/// right. It describes itself by where playback stands ("0:12 / 1:30", "LIVE").
class TransportBarView : public ui::View {
public:
    static constexpr double kTitleSize = 38;
    static constexpr double kTimeSize = 29;
    static constexpr double kTrackTop = 112;
    static constexpr double kTrackHeight = 10;
    static constexpr double kPlayheadWidth = 6;
    static constexpr double kPlayheadHeight = 40;
    static constexpr double kTimesTop = kTrackTop + 28;

    explicit TransportBarView(std::weak_ptr<PlayerTransportBar> owner) : owner_(std::move(owner)) {}
    std::string typeName() const override { return "TransportBar"; }

    void setUp() override {
        View::setUp();
        title_ = ui::make<ui::Label>();
        title_->setFont(ui::Font::system(kTitleSize, ui::FontWeight::medium));
        title_->setTextColor(ui::Color::white());
        track_ = ui::make<ui::View>();
        track_->setBackgroundColor(ui::Color::grey(1, 0.35));
        track_->layer().setCornerRadius(kTrackHeight / 2);
        played_ = ui::make<ui::View>();
        played_->setBackgroundColor(ui::Color::white());
        played_->layer().setCornerRadius(kTrackHeight / 2);
        playhead_ = ui::make<ui::View>();
        playhead_->setBackgroundColor(ui::Color::white());
        playhead_->layer().setCornerRadius(kPlayheadWidth / 2);
        for (auto* time : {&elapsed_, &remaining_}) {
            *time = ui::make<ui::Label>();
            (*time)->setFont(ui::Font::system(kTimeSize, ui::FontWeight::medium));
            (*time)->setTextColor(ui::Color::grey(0.85));
            (*time)->setDescribeInternal(true);  // the bar describes where playback stands
        }
        remaining_->setTextAlignment(ui::TextAlignment::right);
        for (const auto& v : {track_, played_, playhead_}) v->setDescribeInternal(true);
        for (const auto& v :
             std::vector<std::shared_ptr<ui::View>>{title_, track_, played_, playhead_, elapsed_, remaining_})
            addSubview(v);
    }

    void describeContent(ui::DescribeInfo& info) const override {
        auto owner = owner_.lock();
        const PlayerPtr player = owner ? owner->player() : nullptr;
        info.text = detail::positionText(player);
        if (player && player->rate() == 0.0F) info.extras.emplace_back("[paused]");
    }

    void refresh() {
        auto owner = owner_.lock();
        const PlayerPtr player = owner ? owner->player() : nullptr;
        const PlayerItemPtr item = player ? player->currentItem() : nullptr;
        const std::string* title = detail::metadataText(item, MetadataIdentifier::Title);
        title_->setText(title ? std::optional<std::string>(*title) : std::nullopt);
        title_->setHidden(title == nullptr);
        const detail::PlaybackPosition position = detail::playbackPosition(player);
        elapsed_->setText(position.elapsed);
        remaining_->setText(position.remaining);
        remaining_->setHidden(!position.remaining);
        played_->setHidden(!position.fraction);
        playhead_->setHidden(!position.fraction);
        fraction_ = position.fraction.value_or(0);
        layoutTrack();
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
                                  if (auto o = owner.lock()) o->openMenu(i);
                              });
            addSubview(button);
            buttons_.push_back(button);
        }
    }
    const std::vector<std::shared_ptr<TransportMenuButton>>& buttons() const { return buttons_; }

    void layout() {
        const double w = bounds().width();
        // The buttons end at the bar's right edge, as the track does: the bar's margins hold on both sides.
        double x = w + kButtonGap;
        for (const auto& b : buttons_) x -= b->barWidth() + kButtonGap;
        const double titleRight = buttons_.empty() ? w : x - kButtonGap;
        for (auto& b : buttons_) {
            b->setFrame({{x, 0}, {b->barWidth(), kButtonHeight}});
            x += b->barWidth() + kButtonGap;
        }
        title_->setFrame({{0, (kButtonHeight - 50) / 2}, {std::max(0.0, titleRight), 50}});
        track_->setFrame({{0, kTrackTop}, {w, kTrackHeight}});
        elapsed_->setFrame({{0, kTimesTop}, {w / 2, 40}});
        remaining_->setFrame({{w / 2, kTimesTop}, {w / 2, 40}});
        layoutTrack();
    }

private:
    void layoutTrack() {
        const double w = bounds().width();
        const double at = std::clamp(fraction_, 0.0, 1.0) * w;
        played_->setFrame({{0, kTrackTop}, {at, kTrackHeight}});
        playhead_->setFrame({{std::clamp(at - kPlayheadWidth / 2, 0.0, std::max(0.0, w - kPlayheadWidth)),
                              kTrackTop + (kTrackHeight - kPlayheadHeight) / 2},
                             {kPlayheadWidth, kPlayheadHeight}});
    }

    std::weak_ptr<PlayerTransportBar> owner_;
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::View> track_, played_, playhead_;
    std::shared_ptr<ui::Label> elapsed_, remaining_;
    std::vector<std::shared_ptr<TransportMenuButton>> buttons_;
    double fraction_ = 0;
};

PlayerTransportBar::PlayerTransportBar(PlayerPartHost& host) : host_(host) {}

PlayerTransportBar::~PlayerTransportBar() = default;

std::shared_ptr<ui::View> PlayerTransportBar::makeView() {
    view_ = ui::make<TransportBarView>(host_.weakPart(*this));
    view_->setHidden(true);
    view_->setMenuItems(items());
    return view_;
}

void PlayerTransportBar::layOut(const ui::Rect& b) {
    if (!view_) return;
    view_->setFrame({{kEdge, b.height() - kBarBottom - kBarHeight}, {b.width() - 2 * kEdge, kBarHeight}});
    view_->layout();
    if (menuView_ && menuIndex_ && *menuIndex_ < view_->buttons().size()) {
        // The menu's panel (its rows and the padding round them) stands over its own button: it ends where the
        // button ends and reaches left from there (the buttons sit at the bar's right end), inside the left margin.
        const ui::Rect button = view_->buttons()[*menuIndex_]->frame();
        const double height = menuView_->frame().height();
        const double x = std::max(view_->frame().minX() + button.maxX() - kMenuPanelPadding - ui::MenuView::kWidth,
                                  kEdge + kMenuPanelPadding);
        menuView_->setFrame(
            {{x, view_->frame().minY() - kButtonGap - kMenuPanelPadding - height}, {ui::MenuView::kWidth, height}});
    }
}

std::optional<ui::Rect> PlayerTransportBar::shownFrame() const {
    if (!view_ || !visible_) return std::nullopt;
    return view_->frame();
}

void PlayerTransportBar::refresh() {
    if (view_ && visible_) view_->refresh();
}

void PlayerTransportBar::show(bool visible) {
    if (visible == visible_) {
        if (visible) restartTimer();
        return;
    }
    auto keep = host_.keepAlive();
    host_.transportBarWillChangeVisibility(visible);
    const bool focusInBar = focusIsInside();
    visible_ = visible;
    if (!visible) {
        timer_.cancel();
        closeMenu();
    }
    if (view_) {
        if (visible) view_->refresh();
        view_->setHidden(!visible);
        host_.layoutPlayerView();
    }
    if (!visible && focusInBar) host_.focusPreferred();  // back to the video from a hidden menu button
    if (visible) restartTimer();
}

void PlayerTransportBar::restartTimer() {
    if (!visible_) return;
    std::weak_ptr<PlayerTransportBar> weak = host_.weakPart(*this);
    timer_ = dispatch::Queue::main().asyncAfterCancellable(kTimeout, [weak] {
        auto owner = weak.lock();
        if (!owner) return;
        PlayerTransportBar& bar = *owner;
        if (!bar.visible_) return;
        if (bar.menuView_) {
            bar.restartTimer();  // the bar stays while one of its menus is open
            return;
        }
        bar.show(false);
    });
}

void PlayerTransportBar::setCustomMenuItems(ui::Menu::Children items) {
    // The app sets its items again whenever what is on changes, mostly the same ones: while they offer the same
    // entries every item keeps its place, and an open menu stays open.
    if (menuOffer(items) != menuOffer(customItems_)) closeMenu();
    customItems_ = std::move(items);
    if (menuView_) markOpenMenuStates();
    if (view_) rebuildButtons();
}

void PlayerTransportBar::rebuildButtons() {
    std::optional<std::size_t> focused;
    auto w = host_.hostController().focusWindow();
    auto focusedView = w ? w->focusedView() : nullptr;
    for (std::size_t i = 0; focusedView && i < view_->buttons().size(); ++i)
        if (focusedView->isDescendant(*view_->buttons()[i])) focused = i;
    view_->setMenuItems(items());
    markOpenButton();
    host_.layoutPlayerView();
    // The focus stays on the button at the same place (the last one when there are fewer), or goes back to the video
    // when the bar hides or has none left.
    if (!focused || focusIsInside()) return;
    if (visible_ && !view_->buttons().empty())
        focusButton(std::min(*focused, view_->buttons().size() - 1));
    else
        host_.focusPreferred();
}

ui::Menu::Children PlayerTransportBar::items() const {
    ui::Menu::Children all = customItems_;
    all.insert(all.end(), systemItems_.begin(), systemItems_.end());
    return all;
}

ui::Menu::Children PlayerTransportBar::makeSystemMenuItems() const {
    const PlayerPtr& player = host_.player();
    const PlayerItemPtr item = player ? player->currentItem() : nullptr;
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

void PlayerTransportBar::refreshSystemMenuItems() {
    auto menus = makeSystemMenuItems();
    const bool offerChanges = menuOffer(menus) != menuOffer(systemItems_);
    const bool buttonsChange = menuTitles(menus) != menuTitles(systemItems_);
    const bool systemMenuOpen = menuView_ && menuIndex_ && *menuIndex_ >= customItems_.size();
    // An open system menu shows the old entries: it closes when they are others, and otherwise stays open with the
    // entry in use marked as it is now.
    if (offerChanges && systemMenuOpen) closeMenu();
    // The new menus act on the item current now, even where they read as the old ones did.
    systemItems_ = std::move(menus);
    if (!offerChanges && systemMenuOpen) markOpenMenuStates();
    if (view_ && buttonsChange) rebuildButtons();
}

void PlayerTransportBar::markOpenMenuStates() {
    const ui::Menu::Children all = items();
    if (!menuView_ || !menuIndex_ || *menuIndex_ >= all.size()) return;
    std::vector<std::string> path{all[*menuIndex_]->title()};
    const auto& opened = menuView_->openedPath();
    path.insert(path.end(), opened.begin(), opened.end());
    for (const auto& row : menuView_->rows()) {
        auto shown = std::dynamic_pointer_cast<ui::Action>(row->element());
        path.push_back(row->element()->title());
        const auto found = ui::findMenuElement(all, path);
        path.pop_back();
        auto now = found ? std::dynamic_pointer_cast<ui::Action>(found->element) : nullptr;
        if (shown && now) shown->setState(now->state());
    }
}

void PlayerTransportBar::markOpenButton() {
    if (!view_) return;
    const auto& buttons = view_->buttons();
    for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i]->setMenuOpen(menuView_ && menuIndex_ == i);
}

void PlayerTransportBar::openMenu(std::size_t index) {
    const ui::Menu::Children all = items();
    if (index >= all.size()) return;
    const auto element = all[index];
    auto menu = std::dynamic_pointer_cast<ui::Menu>(element);
    if (!menu) {
        performMenuAction({element->title()});  // a bare action in the bar acts at once
        return;
    }
    closeMenu();
    std::weak_ptr<PlayerTransportBar> weak = host_.weakPart(*this);
    menuView_ = ui::make<TransportMenuView>(menu->children(),
                                            [weak, title = menu->title()](const std::vector<std::string>& path) {
                                                auto owner = weak.lock();
                                                if (!owner) return;
                                                std::vector<std::string> full{title};
                                                full.insert(full.end(), path.begin(), path.end());
                                                owner->performMenuAction(full);
                                            });
    menuIndex_ = index;
    markOpenButton();
    host_.hostController().view()->addSubview(menuView_);
    host_.keepProposalOnTop();
    host_.layoutPlayerView();
    host_.focusPreferred();
}

void PlayerTransportBar::closeMenu() {
    if (!menuView_) return;
    auto index = menuIndex_;
    menuView_->removeFromSuperview();
    menuView_.reset();
    menuIndex_.reset();
    markOpenButton();
    if (visible_ && index && view_ && *index < view_->buttons().size())
        focusButton(*index);
    else
        host_.focusPreferred();
}

std::optional<std::string> PlayerTransportBar::openMenuTitle() const {
    const ui::Menu::Children all = items();
    if (!menuView_ || !menuIndex_ || *menuIndex_ >= all.size()) return std::nullopt;
    return all[*menuIndex_]->title();
}

std::shared_ptr<ui::FocusEnvironment> PlayerTransportBar::menuFocus() const {
    return menuView_;
}

bool PlayerTransportBar::performMenuAction(const std::vector<std::string>& path) {
    // A copy: choosing a system menu's entry changes the selection, which rebuilds the system menus.
    const ui::Menu::Children all = items();
    auto found = ui::findMenuElement(all, path);
    auto action = found ? std::dynamic_pointer_cast<ui::Action>(found->element) : nullptr;
    if (!action || action->isDisabled()) return false;
    auto keep = host_.keepAlive();
    closeMenu();
    if (visible_) restartTimer();
    const bool chosen = ui::chooseMenuAction(all, path);
    // The system menus read the item's selection again: a pick the item refused leaves the marks as they were.
    refreshSystemMenuItems();
    return chosen;
}

bool PlayerTransportBar::hasButtons() const {
    return view_ && !view_->buttons().empty();
}

void PlayerTransportBar::focusFirstButton() {
    if (!hasButtons()) return;
    if (auto w = host_.hostController().focusWindow())
        w->focusSystem().updateFocus(view_->buttons().front(), ui::FocusHeading::up);
}

void PlayerTransportBar::focusButton(std::size_t index) {
    auto w = host_.hostController().focusWindow();
    if (!w || !view_ || index >= view_->buttons().size()) return;
    w->focusSystem().runPending();
    w->focusSystem().updateFocus(view_->buttons()[index]);
}

bool PlayerTransportBar::focusIsInside() const {
    auto w = host_.hostController().focusWindow();
    auto focused = w ? w->focusedView() : nullptr;
    return focused && view_ && focused->isDescendant(*view_);
}

}  // namespace media

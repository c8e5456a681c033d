// The system player view controller's transport bar: its view, when it shows, and its menus (the custom items,
// then the system's Subtitles and Audio menus of the current item).
#include "media/PlayerViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/detail/PlayerViews.h"
#include "ui/FocusEngine.h"
#include "ui/Window.h"

namespace media {

using detail::kButtonGap;
using detail::kButtonHeight;
using detail::kButtonWidth;
using detail::metadataText;
using detail::positionText;

namespace {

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

// The bar -------------------------------------------------------------------------------------------------------------

void TransportBarView::setUp() {
    View::setUp();
    title_ = ui::make<ui::Label>();
    addSubview(title_);
}

void TransportBarView::describeContent(ui::DescribeInfo& info) const {
    auto owner = owner_.lock();
    const PlayerPtr player = owner ? owner->player() : nullptr;
    info.text = positionText(player);
    if (player && player->rate() == 0.0F) info.extras.emplace_back("[paused]");
}

void TransportBarView::refresh(const PlayerItemPtr& item) {
    const std::string* title = metadataText(item, MetadataIdentifier::Title);
    title_->setText(title ? std::optional<std::string>(*title) : std::nullopt);
    title_->setHidden(title == nullptr);
}

void TransportBarView::setMenuItems(const ui::Menu::Children& items) {
    for (auto& b : buttons_) b->removeFromSuperview();
    buttons_.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto button = ui::make<TransportMenuButton>();
        button->setTitle(items[i]->title());
        if (items[i]->image()) button->setImage(items[i]->image());
        button->addAction(ui::ControlEvent::primaryActionTriggered, "player.menu", [owner = owner_, i](ui::Control&) {
            if (auto o = owner.lock()) o->openTransportMenu(i);
        });
        addSubview(button);
        buttons_.push_back(button);
    }
}

void TransportBarView::layout() {
    const double w = bounds().width();
    double x = w - static_cast<double>(buttons_.size()) * (kButtonWidth + kButtonGap) + kButtonGap;
    for (auto& b : buttons_) {
        b->setFrame({{x, 0}, {kButtonWidth, kButtonHeight}});
        x += kButtonWidth + kButtonGap;
    }
    title_->setFrame({{0, kButtonHeight + kButtonGap}, {w / 2, 50}});
}

void PlayerViewController::refreshBarTitle() {
    if (bar_ && barVisible_) bar_->refresh(player_ ? player_->currentItem() : nullptr);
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

// The menus -----------------------------------------------------------------------------------------------------------

void PlayerViewController::setTransportBarCustomMenuItems(ui::Menu::Children items) {
    ui::detail::requireMainThread("media::PlayerViewController::setTransportBarCustomMenuItems");
    closeTransportMenu();
    transportBarCustomMenuItems_ = std::move(items);
    if (bar_) {
        bar_->setMenuItems(barMenuItems());
        layoutPlayerView();
    }
}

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

}  // namespace media

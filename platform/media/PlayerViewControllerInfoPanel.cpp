// The system player view controller's info panel: its tabs (the system Info tab and the custom info controllers,
// from version 15) or, before version 15, the custom overlay; and the info-view actions.
#include "media/PlayerViewController.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dispatch/Queue.h"
#include "media/detail/PlayerViews.h"
#include "ui/Device.h"
#include "ui/FocusEngine.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace media {

using detail::kButtonGap;
using detail::kButtonHeight;
using detail::kButtonWidth;
using detail::metadataText;

namespace {

bool infoTabsAvailable() {
    return ui::Device::current().isSystemVersionAtLeast(15);
}

}  // namespace

// The views -----------------------------------------------------------------------------------------------------------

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

void InfoPanelView::setUp() {
    View::setUp();
    content_ = ui::make<ui::View>();
    addSubview(content_);
}

std::vector<std::shared_ptr<ui::FocusEnvironment>> InfoPanelView::preferredFocusEnvironments() const {
    std::vector<std::shared_ptr<ui::FocusEnvironment>> out{content_};
    for (const auto& t : tabs_)
        if (t->isSelected()) out.push_back(t);
    for (const auto& t : tabs_) out.push_back(t);
    return out;
}

/// The row of tabs is a segmented control: left and right move along it and stop at its ends (not on whatever
/// content lies beyond them), and down enters the tab's content where the content prefers (a rail's first card),
/// not at whatever happens to sit under the tab (the row is laid out apart from the content).
std::shared_ptr<ui::View> InfoPanelView::nextFocusedViewInside(ui::FocusHeading heading, const ui::View& from) {
    const auto at = std::find_if(tabs_.begin(), tabs_.end(), [&from](const auto& t) { return t.get() == &from; });
    ui::Window* window = windowRaw();
    if (at == tabs_.end() || !window) return nullptr;
    ui::FocusSystem& focus = window->focusSystem();
    switch (heading) {
        case ui::FocusHeading::left:
        case ui::FocusHeading::right: {
            const bool right = heading == ui::FocusHeading::right;
            if (right ? std::next(at) == tabs_.end() : at == tabs_.begin()) return *at;
            const auto& neighbour = right ? *std::next(at) : *std::prev(at);
            return focus.isFocusable(*neighbour) ? neighbour : *at;
        }
        case ui::FocusHeading::down: {
            auto target = focus.resolve(*content_);
            return target && focus.isFocusable(*target) ? target : nullptr;
        }
        default:
            return nullptr;
    }
}

void InfoPanelView::layout() {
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

// Configuration -------------------------------------------------------------------------------------------------------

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

// The panel -----------------------------------------------------------------------------------------------------------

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

}  // namespace media

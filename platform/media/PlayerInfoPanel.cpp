/*
 * Builds, fills and tears down a panel over the player's view, holding either a row of tabs or a
 * single overlay controller. Opening takes a snapshot of the tab list into openTabs_, creates the
 * view and lets installContent() fill it for one tab; closing undoes this in reverse. Because an
 * open panel works from that snapshot, replacing the custom controllers or the shown overlay
 * closes it and opens it again, while new actions merely rebuild the system tab. A tab button that
 * gains focus queues selectTab(), which swaps the content but leaves focus on the button.
 */
#include "media/PlayerInfoPanel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "dispatch/Queue.h"
#include "media/detail/PlayerViews.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/Device.h"
#include "ui/toolkit/FocusEngine.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/Window.h"

namespace media {

using detail::kButtonGap;
using detail::kButtonHeight;
using detail::kButtonWidth;
using detail::kEdge;
using detail::kPanelHeight;
using detail::kPanelTop;
using detail::metadataText;

namespace {

/// What the panel leaves between its edges and what it shows.
constexpr double kPanelInsetX = 50;
constexpr double kPanelInsetY = 36;
constexpr double kTabTitleSize = 31;
/// A tab's room on either side of its title: its pill's ends.
constexpr double kTabTitlePadding = 30;
constexpr double kInfoTitleSize = 38;
constexpr double kInfoBodySize = 29;
/// An info-view action's room before its icon and after its title, and between the two.
constexpr double kInfoActionPadding = 24;
constexpr double kInfoActionImageGap = 12;

// Availability, opening and the overlay test must branch on the same answer: otherwise open()
// could snapshot the tabs after isAvailable() had checked just the overlay.
bool infoTabsAvailable() {
    return ui::Device::current().isSystemVersionAtLeast(15);
}

/// A tab of the info panel; focus moving onto it selects it.
class InfoTabButton : public ui::Button {
public:
    // The index is a position in openTabs_, not in custom_: after a system tab, the first custom
    // controller has index 1. The owner is weak because the panel owns the view that holds this
    // button, and a strong pointer would close a cycle.
    InfoTabButton(std::weak_ptr<PlayerInfoPanel> owner, std::size_t index)
        : ui::Button(ui::ButtonType::plain), owner_(std::move(owner)), index_(index) {}
    std::string typeName() const override { return "InfoTab"; }
    void setUp() override {
        ui::Button::setUp();
        titleLabel()->setFont(ui::Font::system(kTabTitleSize, ui::FontWeight::medium));
        setContentEdgeInsets({0, kTabTitlePadding, 0, kTabTitlePadding});
    }
    /// The tab's width in the row: the common width, or its title with the room either side when that is wider, so
    /// that its pill (focused or selected) lies under the whole title.
    double rowWidth() const { return std::max(kButtonWidth, std::ceil(intrinsicContentSize().width)); }
    // Losing focus changes nothing, so a tab stays selected while focus is down in its content.
    void focusStateChanged(bool focused) override {
        ui::Button::focusStateChanged(focused);
        if (!focused) return;
        // The content changes after the focus update has been delivered.
        dispatch::Queue::main().async([owner = owner_, index = index_] {
            // The panel may have closed by the time this runs, so the block carries copies of the
            // owner and index instead of the button, and selectTab() checks the index again.
            if (auto o = owner.lock()) o->selectTab(index);
        });
    }

private:
    std::weak_ptr<PlayerInfoPanel> owner_;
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

}  // namespace

/// The info panel (or, before version 15, the frame of the custom overlay): a row of tabs over the content, both
/// inset from the panel's edges.
class InfoPanelView : public ui::View {
public:
    std::string typeName() const override { return "InfoPanel"; }
    // The content is the first subview here; open() then inserts tab i at position i, which pushes
    // the content behind the tabs in order.
    void setUp() override {
        View::setUp();
        content_ = ui::make<ui::View>();
        addSubview(content_);
    }
    const std::shared_ptr<ui::View>& content() const { return content_; }
    // Filled by open() in the order of openTabs_, and left empty for the overlay.
    std::vector<std::shared_ptr<InfoTabButton>>& tabs() { return tabs_; }

    // The content comes first, then the selected tab, then the whole row as a fallback. With tabs
    // A, B and C and B selected, the order is content, B, A, B, C.
    std::vector<std::shared_ptr<ui::FocusEnvironment>> preferredFocusEnvironments() const override {
        std::vector<std::shared_ptr<ui::FocusEnvironment>> out{content_};
        for (const auto& t : tabs_)
            if (t->isSelected()) out.push_back(t);
        for (const auto& t : tabs_) out.push_back(t);
        return out;
    }

    /// The row of tabs is a segmented control: left and right move along it and stop at its ends (not on whatever
    /// content lies beyond them), and down enters the tab's content where the content prefers (a rail's first
    /// card), not at whatever happens to sit under the tab (the row is laid out apart from the content).
    std::shared_ptr<ui::View> nextFocusedViewInside(ui::FocusHeading heading, const ui::View& from) override {
        // Tabs are matched by address, so a move that starts from any other view gets null here.
        const auto at = std::find_if(tabs_.begin(), tabs_.end(), [&from](const auto& t) { return t.get() == &from; });
        ui::Window* window = windowRaw();
        if (at == tabs_.end() || !window) return nullptr;
        ui::FocusSystem& focus = window->focusSystem();
        switch (heading) {
            case ui::FocusHeading::left:
            case ui::FocusHeading::right: {
                const bool right = heading == ui::FocusHeading::right;
                // Returning the tab itself keeps focus in place at either end. This test must come
                // before the neighbour is read, since stepping before the first tab or reading
                // past the last is undefined.
                if (right ? std::next(at) == tabs_.end() : at == tabs_.begin()) return *at;
                const auto& neighbour = right ? *std::next(at) : *std::prev(at);
                // A neighbour that cannot take focus is not skipped: focus stays where it is, even
                // if a tab further along could take it.
                return focus.isFocusable(*neighbour) ? neighbour : *at;
            }
            case ui::FocusHeading::down: {
                // A target that is missing or cannot take focus gives null, not the tab itself as
                // at the ends of the row.
                auto target = focus.resolve(*content_);
                return target && focus.isFocusable(*target) ? target : nullptr;
            }
            default:
                return nullptr;
        }
    }

    // Reads bounds(), so the panel's frame must be set first, as layOut() does.
    void layout() {
        // The inset comes off both sides: a panel 1000 wide and 300 high leaves 900 by 228 inside.
        const ui::Rect inner = bounds().insetBy(kPanelInsetX, kPanelInsetY);
        // Without tabs, as for the overlay, no row or gap is reserved and the content gets the
        // whole inner area.
        const double top = tabs_.empty() ? 0 : kButtonHeight + kButtonGap;
        double x = inner.minX();
        for (auto& t : tabs_) {
            const double width = t->rowWidth();
            t->setFrame({{x, inner.minY()}, {width, kButtonHeight}});
            x += width + kButtonGap;
        }
        // The height stops at zero when the panel is lower than its inset and row of tabs
        // together.
        content_->setFrame({{inner.minX(), inner.minY() + top}, {inner.width(), std::max(0.0, inner.height() - top)}});
        for (const auto& v : content_->subviews()) v->setFrame(content_->bounds());
    }

private:
    std::shared_ptr<ui::View> content_;
    std::vector<std::shared_ptr<InfoTabButton>> tabs_;
};

// The host is held by reference and must outlive the panel.
PlayerInfoPanel::PlayerInfoPanel(PlayerPartHost& host) : host_(host) {}

PlayerInfoPanel::~PlayerInfoPanel() = default;

// The panel closes before custom_ changes, so that the old controllers are detached while the
// snapshot still describes them.
void PlayerInfoPanel::setCustomInfoViewControllers(std::vector<std::shared_ptr<ui::ViewController>> controllers) {
    std::optional<std::size_t> reopen;
    const bool wasOpen = view_ && infoTabsAvailable();
    if (wasOpen) {
        reopen = openTab();
        close();
    }
    custom_ = std::move(controllers);
    // The tab is kept by position, not by controller. If custom tab 2 was open and the new list
    // has two entries, the index is dropped and open() picks its default tab.
    if (reopen && *reopen >= custom_.size()) reopen.reset();
    if (wasOpen && isAvailable()) open(reopen);
}

// Rebuilds the content when the system tab, known by its null controller, is showing. The row of
// tabs is not recomputed until the panel next opens.
void PlayerInfoPanel::setInfoViewActions(std::vector<std::shared_ptr<ui::Action>> actions) {
    actions_ = std::move(actions);
    if (view_ && openTab_ < openTabs_.size() && !openTabs_[openTab_].controller) installContent(openTab_);
}

void PlayerInfoPanel::setCustomOverlay(std::shared_ptr<ui::ViewController> controller) {
    // Must be read before overlay_ changes, because the test compares the installed content with
    // overlay_.
    const bool wasShown = isCustomOverlayShown();
    if (wasShown) close();
    overlay_ = std::move(controller);
    if (wasShown && isAvailable()) open(std::nullopt);
}

std::vector<PlayerInfoPanel::Tab> PlayerInfoPanel::tabs() const {
    std::vector<Tab> out;
    const PlayerPtr& player = host_.player();
    const PlayerItemPtr item = player ? player->currentItem() : nullptr;
    // A title or an action is enough for the system tab; a description alone is not.
    if (!actions_.empty() || metadataText(item, MetadataIdentifier::Title))
        out.push_back({"Info", nullptr, std::nullopt});
    for (std::size_t i = 0; i < custom_.size(); ++i) out.push_back({custom_[i]->title().value_or(""), custom_[i], i});
    return out;
}

// The player is tested before its item is asked for, so this can be called with no player set.
bool PlayerInfoPanel::isAvailable() const {
    const PlayerPtr& player = host_.player();
    if (!host_.controlsActive() || !host_.playbackControlsIncludeInfoViews() || !player || !player->currentItem())
        return false;
    return infoTabsAvailable() ? !tabs().empty() : overlay_ != nullptr;
}

bool PlayerInfoPanel::open(std::optional<std::size_t> customIndex) {
    if (!isAvailable()) return false;
    auto keep = host_.keepAlive();
    host_.closeTransportMenu();
    // The overlay becomes a single entry with no title and no custom index, so installContent()
    // handles both forms alike and openTab() reports none for it.
    openTabs_ = infoTabsAvailable() ? tabs() : std::vector<Tab>{Tab{"", overlay_, std::nullopt}};
    std::size_t tabIndex = 0;
    for (std::size_t i = 0; i < openTabs_.size(); ++i) {
        // With the system tab followed by two custom tabs, customIndex 1 gives position 2 and no
        // index gives position 1. If nothing matches, position 0 stays, which is the system tab
        // when it stands alone.
        const bool wanted = customIndex ? openTabs_[i].customIndex == customIndex : openTabs_[i].controller != nullptr;
        if (wanted) {
            tabIndex = i;
            break;
        }
    }
    view_ = ui::make<InfoPanelView>();
    if (infoTabsAvailable()) {
        for (std::size_t i = 0; i < openTabs_.size(); ++i) {
            auto tab = ui::make<InfoTabButton>(host_.weakPart(*this), i);
            tab->setTitle(openTabs_[i].title);
            view_->insertSubview(tab, i);  // the row of tabs reads before the content
            // Pushed in step with openTabs_, so one index serves both lists; installContent()
            // relies on this.
            view_->tabs().push_back(tab);
        }
    }
    host_.hostController().view()->addSubview(view_);
    host_.keepProposalOnTop();
    installContent(tabIndex);
    // Focus comes last because focusEnvironments() reads content_, which installContent() has just
    // set.
    host_.focusPreferred();
    return true;
}

// Swaps the content without moving focus; callers that want focus in the new content ask the host
// for it afterwards.
void PlayerInfoPanel::installContent(std::size_t tabIndex) {
    if (!view_ || tabIndex >= openTabs_.size()) return;
    removeContent();
    openTab_ = tabIndex;
    for (std::size_t i = 0; i < view_->tabs().size(); ++i) view_->tabs()[i]->setSelected(i == tabIndex);
    const Tab& tab = openTabs_[tabIndex];
    if (tab.controller) {
        // Containment has a fixed order: add the child, add its view, then tell it that it has
        // moved. removeContent() runs the mirror image.
        host_.hostController().addChild(tab.controller);
        view_->content()->addSubview(tab.controller->view());
        tab.controller->didMoveToParent(&host_.hostController());
        // Set for controllers alone. On the system tab it stays null after removeContent(), so
        // focusEnvironments() then offers just the panel view.
        content_ = tab.controller;
        // A tab is named by its controller's title, which a controller may set only once its view has loaded.
        if (tabIndex < view_->tabs().size()) {
            openTabs_[tabIndex].title = tab.controller->title().value_or("");
            view_->tabs()[tabIndex]->setTitle(openTabs_[tabIndex].title);
        }
    } else {
        auto info = ui::make<SystemInfoView>();
        const PlayerPtr& player = host_.player();
        const PlayerItemPtr item = player ? player->currentItem() : nullptr;
        // Running height of the text, which places the actions: 70 after a title alone, 230 after
        // a title and description, 0 after neither.
        double y = 0;
        for (auto identifier : {MetadataIdentifier::Title, MetadataIdentifier::Description}) {
            if (const std::string* text = metadataText(item, identifier)) {
                const bool title = identifier == MetadataIdentifier::Title;
                auto label = ui::make<ui::Label>();
                label->setText(*text);
                label->setFont(title ? ui::Font::system(kInfoTitleSize, ui::FontWeight::medium)
                                     : ui::Font::system(kInfoBodySize));
                label->setTextColor(title ? ui::Color::white() : ui::Color::grey(0.85));
                label->setNumberOfLines(title ? 1 : 3);
                label->setFrame({{0, y}, {1200, title ? 60.0 : 150.0}});
                info->addSubview(label);
                y += title ? 70 : 160;
            }
        }
        double x = 0;
        std::weak_ptr<PlayerInfoPanel> weak = host_.weakPart(*this);
        for (std::size_t i = 0; i < actions_.size(); ++i) {
            const auto& action = actions_[i];
            // A hidden action takes no room but keeps its index: if the second of three is hidden,
            // the third button sits right after the first and still performs action 2.
            if (action->isHidden()) continue;
            auto button = ui::make<InfoActionButton>();
            button->setTitle(action->title());
            if (action->image()) button->setImage(action->image());
            button->setEnabled(!action->isDisabled());
            // As wide as its icon and title with room on either side, so that its focused platter holds them.
            button->setContentEdgeInsets({0, kInfoActionPadding, 0, kInfoActionPadding});
            button->setImagePadding(kInfoActionImageGap);
            // Measured after the title, image, insets and image padding are set, since each of
            // them can change the width.
            const double width = std::max(kButtonWidth + 100, std::ceil(button->intrinsicContentSize().width));
            button->setFrame({{x, y}, {width, kButtonHeight}});
            button->addAction(ui::ControlEvent::primaryActionTriggered, "player.infoAction", [weak, i](ui::Control&) {
                if (auto owner = weak.lock()) owner->performInfoViewAction(i);
            });
            info->addSubview(button);
            x += width + kButtonGap;
        }
        view_->content()->addSubview(info);
    }
    // Both branches need this, because the newly added view has not yet been given the content's
    // size.
    host_.layoutPlayerView();
}

void PlayerInfoPanel::removeContent() {
    if (!view_) return;
    // The member is emptied before the controller is called, so code run from those calls already
    // finds no content installed.
    if (auto c = std::exchange(content_, nullptr)) {
        c->willMoveToParent(nullptr);
        // Asks for the view only if it is loaded, so that removal does not load one.
        if (auto* v = c->viewIfLoaded()) v->removeFromSuperview();
        c->removeFromParent();
    }
    while (!view_->content()->subviews().empty()) view_->content()->subviews().back()->removeFromSuperview();
}

void PlayerInfoPanel::selectTab(std::size_t tabIndex) {
    // Focus coming back up to the selected tab ends here; reinstalling would needlessly detach and
    // attach its controller.
    if (!view_ || tabIndex >= openTabs_.size() || tabIndex == openTab_) return;
    installContent(tabIndex);
}

// Takes a position in custom_ and looks up the matching entry of openTabs_. Unlike selectTab(), it
// asks for focus even when that tab is already showing.
bool PlayerInfoPanel::openTab(std::size_t index) {
    if (!infoTabsAvailable() || index >= custom_.size() || !isAvailable()) return false;
    if (!view_) return open(index);
    for (std::size_t i = 0; i < openTabs_.size(); ++i)
        if (openTabs_[i].customIndex == index) {
            if (i != openTab_) installContent(i);
            host_.focusPreferred();
            return true;
        }
    return false;
}

std::optional<std::size_t> PlayerInfoPanel::openTab() const {
    if (!view_ || openTab_ >= openTabs_.size()) return std::nullopt;
    return openTabs_[openTab_].customIndex;
}

bool PlayerInfoPanel::isCustomOverlayShown() const {
    // Testing overlay_ first matters: without an overlay, two null pointers would compare equal.
    return view_ && !infoTabsAvailable() && overlay_ && content_ == overlay_;
}

// The content goes first, since removeContent() does nothing once view_ is reset. Focus is asked
// for after the state is cleared, when focusEnvironments() is already empty. False means that
// nothing was open.
bool PlayerInfoPanel::close() {
    if (!view_) return false;
    auto keep = host_.keepAlive();
    removeContent();
    view_->removeFromSuperview();
    view_.reset();
    openTabs_.clear();
    openTab_ = 0;
    host_.focusPreferred();
    return true;
}

bool PlayerInfoPanel::performInfoViewAction(std::size_t index) {
    if (index >= actions_.size() || actions_[index]->isDisabled()) return false;
    // A copy, so the action stays alive if actions_ is replaced while the panel closes.
    auto action = actions_[index];
    auto keep = host_.keepAlive();
    close();
    return ui::perform(*action);
}

void PlayerInfoPanel::layOut(const ui::Rect& b) {
    if (!view_) return;
    // The frame must precede layout(), which measures from the resulting bounds.
    view_->setFrame({{kEdge, kPanelTop}, {b.width() - 2 * kEdge, kPanelHeight}});
    view_->layout();
}

std::vector<std::shared_ptr<ui::FocusEnvironment>> PlayerInfoPanel::focusEnvironments() const {
    std::vector<std::shared_ptr<ui::FocusEnvironment>> out;
    if (!view_) return out;
    if (content_) out.push_back(content_);
    out.push_back(view_);
    return out;
}

}  // namespace media

#include "ui/toolkit/TabBarController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "dispatch/Queue.h"
#include "ui/graphics/Font.h"
#include "ui/toolkit/Control.h"
#include "ui/toolkit/FocusEngine.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/OffScreen.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/Window.h"

namespace ui {

namespace {

constexpr double kBarHeight = TabBarController::kTabBarHeight;
// A tab is as wide as what it draws (its image, a gap, its title, in the renderer's font) with its platter's insets
// on both sides, and no narrower than the shortest tab. The row is compact, as the television draws it: centred, it
// leaves the band's corners to the app (a logo at the top right).
constexpr double kItemMinWidth = 120;
constexpr double kItemInset = 24;
constexpr double kItemImageTitleGap = 12;
constexpr double kItemTitleSize = 29;
constexpr double kItemHeight = 68;
constexpr double kItemSpacing = 8;

/// One tab in the bar. Its title is read from its controller each time: the controller's tab bar item title, else
/// its title, so a tab follows a title set after the bar was built (a page titled once its content arrived).
class TabItemView : public Control {
public:
    TabItemView(int index, std::weak_ptr<ViewController> controller)
        : index_(index), controller_(std::move(controller)) {}
    std::string typeName() const override { return "TabBarItem"; }
    int index() const { return index_; }
    /// The title, then (after the selection) the tab's image: its asset name, else its size in points.
    void describeContent(DescribeInfo& info) const override {
        info.text = title();
        info.selected = isSelected();
        auto controller = controller_.lock();
        const auto& image = controller ? controller->tabBarItem().image : std::nullopt;
        if (!image) return;
        if (image->name()) {
            info.extras.push_back("image=" + *image->name());
        } else {
            char size[64];
            std::snprintf(size, sizeof size, "image=%gx%g", image->size().width, image->size().height);
            info.extras.push_back(size);
        }
    }
    std::optional<std::string> accessibilityLabel() const override {
        if (auto set = View::accessibilityLabel()) return set;
        return title();
    }
    std::optional<Image> image() const {
        auto controller = controller_.lock();
        if (!controller) return std::nullopt;
        const auto& item = controller->tabBarItem();
        if (isSelected() && item.selectedImage) return item.selectedImage;
        return item.image;
    }

    /// What the tab draws with its insets: the image, the gap and the title as the text model measures it.
    double preferredWidth() const {
        double content = 0;
        if (const std::string text = title(); !text.empty()) {
            auto probe = make<Label>();
            probe->setFont(Font::system(kItemTitleSize, FontWeight::medium));
            probe->setText(text);
            content = std::ceil(probe->intrinsicContentSize().width);
        }
        if (const auto picture = image()) content += picture->size().width + (content > 0 ? kItemImageTitleGap : 0);
        return std::max(kItemMinWidth, content + 2 * kItemInset);
    }

private:
    std::string title() const {
        auto controller = controller_.lock();
        if (!controller) return {};
        if (!controller->tabBarItem().title.empty()) return controller->tabBarItem().title;
        return controller->title().value_or("");
    }

    int index_;
    std::weak_ptr<ViewController> controller_;
};

/// The bar: focus arriving from outside goes to the selected item, and only on up (from the content's top): a move
/// sideways off the end of a row in the content stays where it is rather than climbing into the bar.
class TabBar : public View {
public:
    explicit TabBar(std::weak_ptr<TabBarController> owner) : owner_(std::move(owner)) {}
    std::string typeName() const override { return "TabBar"; }
    bool acceptsFocusArriving(FocusHeading heading) const override { return heading == FocusHeading::up; }
    /// Down from an item returns to the content's preferred focus, wherever it lies (a search field whose
    /// keyboard area runs under the bar is not below it).
    std::shared_ptr<View> nextFocusedViewInside(FocusHeading heading, const View&) override {
        auto owner = owner_.lock();
        auto selected = owner ? owner->selectedViewController() : nullptr;
        auto w = window();
        if (heading != FocusHeading::down || !selected || !w) return nullptr;
        return w->focusSystem().resolve(*selected);
    }
    std::shared_ptr<View> redirectFocus(const std::shared_ptr<View>&, const View* from) override {
        if (from && from->isDescendant(*this)) return nullptr;
        auto owner = owner_.lock();
        return owner ? owner->tabItemView(owner->selectedIndex()) : nullptr;
    }
    std::vector<std::shared_ptr<FocusEnvironment>> preferredFocusEnvironments() const override {
        auto owner = owner_.lock();
        if (auto item = owner ? owner->tabItemView(owner->selectedIndex()) : nullptr) return {item};
        return View::preferredFocusEnvironments();
    }

private:
    std::weak_ptr<TabBarController> owner_;
};

/// The content area: focus arriving from the bar goes to the selected content's preferred focus.
class TabContent : public View {
public:
    explicit TabContent(std::weak_ptr<TabBarController> owner) : owner_(std::move(owner)) {}
    std::string typeName() const override { return "TabContent"; }
    std::shared_ptr<View> redirectFocus(const std::shared_ptr<View>&, const View* from) override {
        if (from && from->isDescendant(*this)) return nullptr;
        auto owner = owner_.lock();
        auto selected = owner ? owner->selectedViewController() : nullptr;
        auto w = window();
        if (!selected || !w) return nullptr;
        return w->focusSystem().resolve(*selected);
    }
    /// Up with nothing above in the content reaches the selected item, wherever the content's top lies (the window's
    /// search runs as usual while the content has something above).
    std::shared_ptr<View> nextFocusedViewInside(FocusHeading heading, const View& from) override {
        auto owner = owner_.lock();
        auto w = window();
        if (heading != FocusHeading::up || !owner || !w) return nullptr;
        FocusSystem& focus = w->focusSystem();
        auto previous = std::static_pointer_cast<View>(const_cast<View&>(from).shared_from_this());
        if (focus.bestCandidate(*this, from.frameInWindow(), heading, previous)) return nullptr;
        auto item = owner->tabItemView(owner->selectedIndex());
        return item && focus.isFocusable(*item) ? item : nullptr;
    }

private:
    std::weak_ptr<TabBarController> owner_;
};

}  // namespace

void TabBarController::loadView() {
    auto root = make<View>(Screen::main().bounds());
    setView(root);
    auto weakSelf = std::weak_ptr<TabBarController>(std::static_pointer_cast<TabBarController>(shared_from_this()));
    content_ = make<TabContent>(weakSelf);
    content_->setFrame(root->bounds());
    content_->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
    bar_ = make<TabBar>(weakSelf);
    bar_->setFrame({{0, 0}, {root->bounds().width(), kBarHeight}});
    bar_->setAutoresizingMask(Autoresizing::flexibleWidth);
    root->addSubview(content_);
    root->addSubview(bar_);
    setTabBarHidden(barHidden_);
}

void TabBarController::viewDidLoad() {
    rebuildBar();
    showSelected(nullptr);
}

std::shared_ptr<View> TabBarController::tabBar() {
    view();
    return bar_;
}

std::shared_ptr<View> TabBarController::tabItemView(int index) {
    if (!bar_ || index < 0 || index >= static_cast<int>(bar_->subviews().size())) return nullptr;
    return bar_->subviews()[static_cast<std::size_t>(index)];
}

void TabBarController::setTabBarHidden(bool hidden) {
    detail::requireMainThread("ui::TabBarController::setTabBarHidden");
    barHidden_ = hidden;
    if (!bar_) return;
    const Rect frame = bar_->frame();
    bar_->setFrame({{frame.minX(), hidden ? -kBarHeight : 0}, frame.size});
    setIntentionallyOffScreen(*bar_, hidden);
}

void TabBarController::rebuildBar() {
    if (!bar_) return;
    while (!bar_->subviews().empty()) bar_->subviews().back()->removeFromSuperview();
    for (std::size_t i = 0; i < controllers_.size(); ++i) {
        const auto& c = controllers_[i];
        auto item = make<TabItemView>(static_cast<int>(i), c);
        if (c->tabBarItem().accessibilityIdentifier)
            item->setAccessibilityIdentifier(*c->tabBarItem().accessibilityIdentifier);
        item->setSelected(static_cast<int>(i) == selected_);
        bar_->addSubview(item);
    }
    layOutItems();
}

void TabBarController::tabBarItemDidChange() {
    layOutItems();
}

void TabBarController::layOutItems() {
    if (!bar_) return;
    std::vector<std::pair<std::shared_ptr<View>, double>> items;
    double total = bar_->subviews().empty() ? 0 : (bar_->subviews().size() - 1) * kItemSpacing;
    for (const auto& view : bar_->subviews()) {
        const auto* item = dynamic_cast<const TabItemView*>(view.get());
        const double width = item ? item->preferredWidth() : view->frame().width();
        total += width;
        items.emplace_back(view, width);
    }
    double x = (bar_->bounds().width() - total) / 2;
    for (const auto& [view, width] : items) {
        view->setFrame({{x, (kBarHeight - kItemHeight) / 2}, {width, kItemHeight}});
        x += width + kItemSpacing;
    }
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool) {
    detail::requireMainThread("ui::TabBarController::setViewControllers");
    auto previous = selectedViewController();
    auto old = std::move(controllers_);
    controllers_.clear();
    for (auto& c : controllers)
        if (c && std::find(controllers_.begin(), controllers_.end(), c) == controllers_.end())
            controllers_.push_back(c);
    for (auto& c : old)
        if (std::find(controllers_.begin(), controllers_.end(), c) == controllers_.end()) {
            c->willMoveToParent(nullptr);
            if (c->viewIfLoaded() && c->viewIfLoaded()->superviewRaw() == content_.get())
                c->view()->removeFromSuperview();
            c->removeFromParent();
        }
    for (auto& c : controllers_)
        if (c->parent().get() != this) {
            addChild(c);
            c->didMoveToParent(this);
        }
    if (auto it = std::find(controllers_.begin(), controllers_.end(), previous); previous && it != controllers_.end())
        selected_ = static_cast<int>(it - controllers_.begin());
    else
        selected_ = controllers_.empty() ? 0 : std::clamp(selected_, 0, static_cast<int>(controllers_.size()) - 1);
    if (isViewLoaded()) {
        rebuildBar();
        showSelected(previous);
    }
    if (focusWindow()) tellDelegateNextTurn();
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    if (selected_ < 0 || selected_ >= static_cast<int>(controllers_.size())) return nullptr;
    return controllers_[static_cast<std::size_t>(selected_)];
}

void TabBarController::setSelectedIndex(int index) {
    detail::requireMainThread("ui::TabBarController::setSelectedIndex");
    if (index < 0 || index >= static_cast<int>(controllers_.size()) || index == selected_) return;
    auto previous = selectedViewController();
    selected_ = index;
    if (bar_)
        for (std::size_t i = 0; i < bar_->subviews().size(); ++i)
            if (auto item = std::dynamic_pointer_cast<Control>(bar_->subviews()[i]))
                item->setSelected(static_cast<int>(i) == selected_);
    if (isViewLoaded()) showSelected(previous);
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller) {
    auto it = std::find(controllers_.begin(), controllers_.end(), controller);
    if (it != controllers_.end()) setSelectedIndex(static_cast<int>(it - controllers_.begin()));
}

void TabBarController::showSelected(const std::shared_ptr<ViewController>& previous) {
    auto selected = selectedViewController();
    if (!content_) return;
    if (previous && previous != selected && previous->viewIfLoaded() &&
        previous->viewIfLoaded()->superviewRaw() == content_.get())
        previous->view()->removeFromSuperview();
    if (selected && selected->view()->superviewRaw() != content_.get()) {
        auto v = selected->view();
        v->setFrame(content_->bounds());
        v->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
        content_->addSubview(v);
    }
    if (auto w = content_->window()) {
        // A switch made by focus moving onto a tab keeps focus there; one made in code while another tab has focus
        // moves focus onto the selected tab (the bar's focus follows its selection, so a later restoration of that
        // focus does not select the old tab again); one made in code elsewhere resets it.
        auto focused = w->focusedView();
        if (!(focused && bar_ && focused->isDescendant(*bar_))) {
            w->focusSystem().setNeedsReset();
        } else if (auto item = std::dynamic_pointer_cast<TabItemView>(focused); item && item->index() != selected_) {
            w->focusSystem().setNeedsReset(
                [weak = std::weak_ptr<TabBarController>(self<TabBarController>())]() -> std::shared_ptr<View> {
                    auto tabs = weak.lock();
                    return tabs ? tabs->tabItemView(tabs->selectedIndex()) : nullptr;
                });
        }
    }
}

std::vector<std::shared_ptr<FocusEnvironment>> TabBarController::preferredFocusEnvironments() const {
    if (auto selected = selectedViewController()) return {selected};
    return ViewController::preferredFocusEnvironments();
}

void TabBarController::didUpdateFocus(const FocusUpdateContext& context, FocusAnimationCoordinator&) {
    // Focus leaving the bar for the content sends the bar away; focus returning to it brings it back.
    if (const auto& next = context.nextFocusedView; next && bar_ && content_) {
        if (next->isDescendant(*bar_))
            setTabBarHidden(false);
        else if (next->isDescendant(*content_))
            setTabBarHidden(true);
    }
    auto item = std::dynamic_pointer_cast<TabItemView>(context.nextFocusedView);
    if (!item || !bar_ || item->superviewRaw() != bar_.get() || item->index() == selected_) return;
    setSelectedIndex(item->index());
    if (auto d = delegate())
        if (auto selected = selectedViewController()) d->didSelect(*this, *selected);
}

void TabBarController::didBecomeWindowRoot() {
    tellDelegateNextTurn();
}

void TabBarController::tellDelegateNextTurn() {
    std::weak_ptr<TabBarController> weakSelf = std::static_pointer_cast<TabBarController>(shared_from_this());
    dispatch::Queue::main().async([weakSelf] {
        auto self = weakSelf.lock();
        if (!self) return;
        auto d = self->delegate();
        auto selected = self->selectedViewController();
        if (d && selected) d->didSelect(*self, *selected);
    });
}

double tabBarOverlap(const View& view) {
    for (const View* v = view.superviewRaw(); v; v = v->superviewRaw()) {
        if (dynamic_cast<const ScrollView*>(v)) return 0;  // inside another scroll view's content
        if (dynamic_cast<const TabContent*>(v)) {
            const double top = view.superviewRaw()->convert(view.frame().origin, v).y;
            return std::clamp(kBarHeight - top, 0.0, std::max(0.0, view.frame().height()));
        }
    }
    return 0;
}

std::optional<Image> tabItemImage(const View& item) {
    const auto* tab = dynamic_cast<const TabItemView*>(&item);
    return tab ? tab->image() : std::nullopt;
}

double keyboardTop(const View& field) {
    for (const View* v = field.superviewRaw(); v; v = v->superviewRaw()) {
        if (!dynamic_cast<const TabContent*>(v)) continue;
        const View* root = v->superviewRaw();
        if (!root) return 0;
        for (const auto& sibling : root->subviews())
            if (auto* bar = dynamic_cast<const TabBar*>(sibling.get()); bar && !bar->isHidden())
                return std::max(0.0, bar->frameInWindow().maxY());
        return 0;
    }
    return 0;
}

}  // namespace ui

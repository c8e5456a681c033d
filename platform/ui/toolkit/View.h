#pragma once
// Views: the tree (a view is owned by its superview), frames and bounds, the recorded visual state, the layer, the
// layout hooks, constraints and guides, gestures, accessibility properties and the focus-environment defaults.
// Main thread only: every mutator asserts it.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/graphics/Color.h"
#include "ui/graphics/ContentMode.h"
#include "ui/graphics/Geometry.h"
#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/FocusEnvironment.h"
#include "ui/toolkit/Layer.h"
#include "ui/toolkit/Responder.h"

namespace ui {

class ViewController;
class GestureRecognizer;

/// Autoresizing mask bits.
namespace Autoresizing {
inline constexpr unsigned none = 0;
inline constexpr unsigned flexibleLeftMargin = 1;
inline constexpr unsigned flexibleWidth = 2;
inline constexpr unsigned flexibleRightMargin = 4;
inline constexpr unsigned flexibleTopMargin = 8;
inline constexpr unsigned flexibleHeight = 16;
inline constexpr unsigned flexibleBottomMargin = 32;
}  // namespace Autoresizing

/// Accessibility traits, an option set.
namespace AccessibilityTraits {
inline constexpr std::uint64_t none = 0;
inline constexpr std::uint64_t button = 1 << 0;
inline constexpr std::uint64_t link = 1 << 1;
inline constexpr std::uint64_t image = 1 << 2;
inline constexpr std::uint64_t selected = 1 << 3;
inline constexpr std::uint64_t staticText = 1 << 6;
inline constexpr std::uint64_t notEnabled = 1 << 8;
inline constexpr std::uint64_t updatesFrequently = 1 << 10;
inline constexpr std::uint64_t adjustable = 1 << 12;
inline constexpr std::uint64_t header = 1 << 16;
inline constexpr std::uint64_t searchField = 1 << 17;
inline constexpr std::uint64_t tabBar = 1 << 18;
}  // namespace AccessibilityTraits

struct AccessibilityCustomAction {
    std::string name;
    std::function<bool()> handler;
    std::any userInfo;
};

/// What `describe` prints for a view after its type name and identifier (filled by `View::describeContent`).
struct DescribeInfo {
    std::optional<std::string> text;
    std::optional<std::string> imageName;
    bool selected = false;
    bool disabled = false;
    bool animating = false;
    std::optional<IndexPath> cellIndexPath;
    /// Extra words appended as they are ("[page 2/5]", "[progress 0.5]").
    std::vector<std::string> extras;
    /// What the terminal's status line says while this view is on the front-most screen (a player's state:
    /// "Playing 0:12 / 1:30"); `describe` leaves it out.
    std::optional<std::string> status;
};

inline constexpr double kNoIntrinsicMetric = -1;

class View : public Responder, public LayoutItem, public FocusEnvironment {
public:
    explicit View(Rect frame = {});
    ~View() override;

    /// The class name `describe` prints; subclasses return their own.
    virtual std::string typeName() const { return "View"; }

    // Tree ---------------------------------------------------------------------------------------------------
    /// Appends; a view that has a superview moves (to the top when it is already here).
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    void removeFromSuperview();
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    View* superviewRaw() const { return superviewRaw_; }
    /// The window the view is in (null when detached).
    std::shared_ptr<Window> window() const;
    Window* windowRaw() const { return window_; }
    bool isDescendant(const View& ancestor) const;
    /// The controller whose root view this is.
    std::shared_ptr<ViewController> owningViewController() const { return controller_.lock(); }
    /// The first view (this one or below) tagged `tag`.
    std::shared_ptr<View> viewWithTag(int tag);
    int tag() const { return tag_; }
    void setTag(int tag) {
        detail::requireMainThread("ui::View::setTag");
        tag_ = tag;
    }

    // Geometry -----------------------------------------------------------------------------------------------
    Rect frame() const { return frame_; }
    virtual void setFrame(Rect frame);
    /// Origin = scroll offset; size = the frame's size.
    Rect bounds() const { return {boundsOrigin_, frame_.size}; }
    virtual void setBounds(Rect bounds);
    Point center() const { return frame_.center(); }
    void setCenter(Point center);
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) {
        detail::requireMainThread("ui::View::setAutoresizingMask");
        autoresizingMask_ = mask;
    }
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesMask_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool t) {
        detail::requireMainThread("ui::View::setTranslatesAutoresizingMaskIntoConstraints");
        translatesMask_ = t;
    }
    EdgeInsets layoutMargins() const { return layoutMargins_; }
    void setLayoutMargins(EdgeInsets margins);
    DirectionalEdgeInsets directionalLayoutMargins() const {
        return {layoutMargins_.top, layoutMargins_.left, layoutMargins_.bottom, layoutMargins_.right};
    }
    void setDirectionalLayoutMargins(DirectionalEdgeInsets m) {
        detail::requireMainThread("ui::View::setDirectionalLayoutMargins");
        setLayoutMargins({m.top, m.leading, m.bottom, m.trailing});
    }
    bool insetsLayoutMarginsFromSafeArea() const { return insetsMarginsFromSafeArea_; }
    void setInsetsLayoutMarginsFromSafeArea(bool v) {
        detail::requireMainThread("ui::View::setInsetsLayoutMarginsFromSafeArea");
        insetsMarginsFromSafeArea_ = v;
        setNeedsLayout();
    }
    /// The part of the window's safe-area insets (60 top and bottom, 80 left and right) that this view overlaps.
    virtual EdgeInsets safeAreaInsets() const;

    /// Conversions along the superview chains (scroll offsets subtracted); the transform plays no part.
    Point convert(Point point, const View* to) const;
    Point convertFrom(Point point, const View* from) const;
    Rect convert(Rect rect, const View* to) const;
    Rect convertFrom(Rect rect, const View* from) const;
    /// The frame in window coordinates (the top-most ancestor's when detached).
    Rect frameInWindow() const;

    // Visual state (recorded) -------------------------------------------------------------------------------
    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden);
    double alpha() const { return alpha_; }
    virtual void setAlpha(double alpha);
    /// Whether the view (and what it holds) can be seen for itself: neither hidden nor all but transparent. What is
    /// described, read in words and checked for its layout is what is shown.
    bool isShown() const { return !hidden_ && !isAllButTransparent(); }
    /// Whether its alpha leaves it all but transparent (what `isShown` asks besides its being hidden).
    bool isAllButTransparent() const { return alpha_ <= 0.01; }
    AffineTransform transform() const { return transform_; }
    void setTransform(AffineTransform t);
    std::optional<Color> backgroundColor() const { return backgroundColor_; }
    virtual void setBackgroundColor(std::optional<Color> color);
    /// The tint: this view's own, else the nearest ancestor's, else the system's.
    Color tintColor() const;
    void setTintColor(std::optional<Color> color);
    virtual void tintColorDidChange() {}
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool c);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool o) {
        detail::requireMainThread("ui::View::setOpaque");
        opaque_ = o;
    }
    bool isUserInteractionEnabled() const { return interactionEnabled_; }
    virtual void setUserInteractionEnabled(bool enabled);
    ContentMode contentMode() const { return contentMode_; }
    virtual void setContentMode(ContentMode mode) {
        detail::requireMainThread("ui::View::setContentMode");
        contentMode_ = mode;
    }

    /// The view's layer (its class from `makeLayer`).
    Layer& layer();
    std::shared_ptr<Layer> layerPointer();
    template <class L>
    L* layerAs() {
        return dynamic_cast<L*>(&layer());
    }

    // Layout -------------------------------------------------------------------------------------------------
    virtual void layoutSubviews() {}
    virtual void updateConstraints() {}
    virtual Size intrinsicContentSize() const { return {kNoIntrinsicMetric, kNoIntrinsicMetric}; }
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();
    virtual void draw(Rect) {}
    void setNeedsLayout();
    void layoutIfNeeded();
    void setNeedsUpdateConstraints();
    void updateConstraintsIfNeeded();
    void invalidateIntrinsicContentSize();
    void setNeedsDisplay() {
        detail::requireMainThread("ui::View::setNeedsDisplay");
        ++displayRequests_;
    }
    int displayRequestCount() const { return displayRequests_; }
    bool needsLayout() const { return needsLayout_; }

    Anchors anchors() { return Anchors(this); }
    Anchor leadingAnchor() { return {this, LayoutAttribute::leading}; }
    Anchor trailingAnchor() { return {this, LayoutAttribute::trailing}; }
    Anchor leftAnchor() { return {this, LayoutAttribute::left}; }
    Anchor rightAnchor() { return {this, LayoutAttribute::right}; }
    Anchor topAnchor() { return {this, LayoutAttribute::top}; }
    Anchor bottomAnchor() { return {this, LayoutAttribute::bottom}; }
    Anchor widthAnchor() { return {this, LayoutAttribute::width}; }
    Anchor heightAnchor() { return {this, LayoutAttribute::height}; }
    Anchor centerXAnchor() { return {this, LayoutAttribute::centerX}; }
    Anchor centerYAnchor() { return {this, LayoutAttribute::centerY}; }
    std::shared_ptr<LayoutGuide> safeAreaLayoutGuide();
    std::shared_ptr<LayoutGuide> layoutMarginsGuide();
    void addLayoutGuide(const std::shared_ptr<LayoutGuide>& guide);
    void removeLayoutGuide(const std::shared_ptr<LayoutGuide>& guide);
    const std::vector<std::shared_ptr<LayoutGuide>>& layoutGuides() const { return guides_; }
    float contentHuggingPriority[2] = {250, 250};
    float contentCompressionResistancePriority[2] = {750, 750};

    // Animations and hooks -----------------------------------------------------------------------------------
    virtual void willMoveToWindow(Window*) {}
    virtual void didMoveToWindow() {}
    virtual void didMoveToSuperview() {}
    virtual void didAddSubview(View&) {}
    virtual void willRemoveSubview(View&) {}
    /// A subview was shown or hidden, or its intrinsic size changed: the default lays this view out again (a stack
    /// view also asks for a new size of its own when the subview is arranged).
    virtual void subviewSizeChanged(View& subview) {
        (void)subview;
        setNeedsLayout();
    }
    /// Remote touches (recorded by the default).
    virtual void touchesBegan(Point) {}
    virtual void touchesMoved(Point) {}
    virtual void touchesEnded(Point) {}

    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestures_; }

    // Focus --------------------------------------------------------------------------------------------------
    /// False for plain views; controls say true while enabled.
    virtual bool canBecomeFocused() const { return false; }
    /// Whether the engine has focus here now.
    bool isFocused() const;
    /// Called by the engine when focus arrives or leaves, before environments are told.
    virtual void focusStateChanged(bool focused) { (void)focused; }
    std::vector<std::shared_ptr<FocusEnvironment>> preferredFocusEnvironments() const override;
    std::shared_ptr<FocusEnvironment> parentFocusEnvironment() const override;
    std::shared_ptr<FocusEnvironment> focusEnvironment() override { return self<View>(); }
    std::shared_ptr<Window> focusWindow() const override { return window(); }
    /// A view may send focus arriving in its subtree from outside somewhere else (a tab bar to the selected
    /// tab); `candidate` is the view a move found, `from` the view focus leaves. Null keeps the candidate.
    virtual std::shared_ptr<View> redirectFocus(const std::shared_ptr<View>& candidate, const View* from) {
        (void)candidate;
        (void)from;
        return nullptr;
    }

    /// Whether a directional move in `heading` from outside this view may end inside it (a tab bar takes focus
    /// from the content below it only on up); a refused candidate leaves the move to the next best one.
    virtual bool acceptsFocusArriving(FocusHeading heading) const {
        (void)heading;
        return true;
    }

    /// Whether this view keeps the focus inside while it shows (an open menu over the screen): a directional move
    /// from inside it looks among its own subtree alone, and with nothing there in the heading the focus stays.
    virtual bool keepsFocusInside() const { return false; }

    /// Select at the end of the responder chain on the focused view (a cell tells its list); true when handled.
    virtual bool performDefaultSelect() { return false; }

    /// A directional move from `from` (inside this view) may be answered here first (a list looks among all its
    /// items by layout frame and scrolls to the one found); null lets the search over the window run.
    virtual std::shared_ptr<View> nextFocusedViewInside(FocusHeading heading, const View& from) {
        (void)heading;
        (void)from;
        return nullptr;
    }

    // Responder ----------------------------------------------------------------------------------------------
    std::shared_ptr<Responder> nextResponder() const override;
    std::shared_ptr<Window> responderWindow() const override { return window(); }

    // Accessibility ------------------------------------------------------------------------------------------
    /// Defaults per class (labels, controls and images that say so are elements); a set value wins.
    virtual bool isAccessibilityElement() const { return accessibilityElement_.value_or(false); }
    void setIsAccessibilityElement(bool v) {
        detail::requireMainThread("ui::View::setIsAccessibilityElement");
        accessibilityElement_ = v;
    }
    /// The set label, else the class's default (a label's text, a button's title).
    virtual std::optional<std::string> accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::optional<std::string> label) {
        detail::requireMainThread("ui::View::setAccessibilityLabel");
        accessibilityLabel_ = std::move(label);
    }
    std::optional<std::string> accessibilityHint() const { return accessibilityHint_; }
    void setAccessibilityHint(std::optional<std::string> hint) {
        detail::requireMainThread("ui::View::setAccessibilityHint");
        accessibilityHint_ = std::move(hint);
    }
    std::optional<std::string> accessibilityValue() const { return accessibilityValue_; }
    void setAccessibilityValue(std::optional<std::string> v) {
        detail::requireMainThread("ui::View::setAccessibilityValue");
        accessibilityValue_ = std::move(v);
    }
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string id) {
        detail::requireMainThread("ui::View::setAccessibilityIdentifier");
        accessibilityIdentifier_ = std::move(id);
    }
    virtual std::uint64_t accessibilityTraits() const {
        return accessibilityTraits_.value_or(AccessibilityTraits::none);
    }
    void setAccessibilityTraits(std::uint64_t traits) {
        detail::requireMainThread("ui::View::setAccessibilityTraits");
        accessibilityTraits_ = traits;
    }
    /// An explicit reading order; when unset, element subviews are read in tree order.
    const std::optional<std::vector<std::shared_ptr<View>>>& accessibilityElements() const {
        return accessibilityElements_;
    }
    void setAccessibilityElements(std::optional<std::vector<std::shared_ptr<View>>> elements) {
        accessibilityElements_ = std::move(elements);
    }
    const std::vector<std::shared_ptr<View>>& accessibilityHeaderElements() const { return headerElements_; }
    void setAccessibilityHeaderElements(std::vector<std::shared_ptr<View>> e) {
        detail::requireMainThread("ui::View::setAccessibilityHeaderElements");
        headerElements_ = std::move(e);
    }
    bool shouldGroupAccessibilityChildren() const { return groupAccessibilityChildren_; }
    void setShouldGroupAccessibilityChildren(bool g) {
        detail::requireMainThread("ui::View::setShouldGroupAccessibilityChildren");
        groupAccessibilityChildren_ = g;
    }
    bool accessibilityElementsHidden() const { return accessibilityElementsHidden_; }
    void setAccessibilityElementsHidden(bool h) {
        detail::requireMainThread("ui::View::setAccessibilityElementsHidden");
        accessibilityElementsHidden_ = h;
    }
    const std::vector<AccessibilityCustomAction>& accessibilityCustomActions() const { return customActions_; }
    void setAccessibilityCustomActions(std::vector<AccessibilityCustomAction> a) {
        detail::requireMainThread("ui::View::setAccessibilityCustomActions");
        customActions_ = std::move(a);
    }
    /// The screen reader moved its cursor here.
    virtual void accessibilityElementDidBecomeFocused() {}

    // describe -----------------------------------------------------------------------------------------------
    /// Fills what `describe` prints after the type name (text, image, states).
    virtual void describeContent(DescribeInfo& info) const { (void)info; }
    /// A view that prints itself as one line, children included (an alert), returns it here.
    virtual std::optional<std::string> describeLine() const { return std::nullopt; }
    /// A view that is part of its superview's own drawing (a button's title label) is not printed.
    bool isDescribeInternal() const { return describeInternal_; }
    void setDescribeInternal(bool internal) {
        detail::requireMainThread("ui::View::setDescribeInternal");
        describeInternal_ = internal;
    }

    // LayoutItem ---------------------------------------------------------------------------------------------
    View* layoutCoordinateView() const override { return superviewRaw_; }
    Rect layoutFrame() const override { return frame_; }
    void setLayoutFrameFromSolver(Rect frame) override { setFrame(frame); }
    EdgeInsets layoutItemMargins() const override { return layoutMargins_; }
    Size layoutIntrinsicSize() const override { return intrinsicContentSize(); }
    std::string layoutItemName() const override { return typeName(); }
    std::shared_ptr<Object> layoutObject() override { return shared_from_this(); }

    /// Layout pass bookkeeping (Layout.cpp).
    bool descendantNeedsLayout_ = false;

protected:
    const std::optional<bool>& explicitAccessibilityElement() const { return accessibilityElement_; }
    const std::optional<std::uint64_t>& explicitAccessibilityTraits() const { return accessibilityTraits_; }
    /// The layer class of this view; called once, on first use.
    virtual std::shared_ptr<Layer> makeLayer() const;

private:
    friend class ViewController;
    friend class Window;
    friend void layoutView(View& view);
    void setWindowRecursive(Window* window);
    /// Forgets the window in this subtree without hooks (the window is being destroyed).
    void clearWindowSilently();
    void applyAutoresizing(Size oldSize);
    void detachFromSuperview(bool notifyFocus);

    std::vector<std::shared_ptr<View>> subviews_;
    std::weak_ptr<View> superview_;
    View* superviewRaw_ = nullptr;
    Window* window_ = nullptr;
    std::weak_ptr<ViewController> controller_;
    int tag_ = 0;

    Rect frame_;
    Point boundsOrigin_;
    unsigned autoresizingMask_ = Autoresizing::none;
    bool translatesMask_ = true;
    EdgeInsets layoutMargins_{8, 8, 8, 8};
    bool insetsMarginsFromSafeArea_ = true;

    bool hidden_ = false;
    double alpha_ = 1;
    AffineTransform transform_;
    std::optional<Color> backgroundColor_;
    std::optional<Color> tintColor_;
    bool clipsToBounds_ = false;
    bool opaque_ = true;
    bool interactionEnabled_ = true;
    ContentMode contentMode_ = ContentMode::scaleToFill;
    mutable std::shared_ptr<Layer> layer_;

    bool needsLayout_ = true;
    bool needsUpdateConstraints_ = true;
    int displayRequests_ = 0;
    std::shared_ptr<LayoutGuide> safeAreaGuide_;
    std::shared_ptr<LayoutGuide> marginsGuide_;
    std::vector<std::shared_ptr<LayoutGuide>> guides_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestures_;

    std::optional<bool> accessibilityElement_;
    std::optional<std::string> accessibilityLabel_;
    std::optional<std::string> accessibilityHint_;
    std::optional<std::string> accessibilityValue_;
    std::string accessibilityIdentifier_;
    std::optional<std::uint64_t> accessibilityTraits_;
    std::optional<std::vector<std::shared_ptr<View>>> accessibilityElements_;
    std::vector<std::shared_ptr<View>> headerElements_;
    bool groupAccessibilityChildren_ = false;
    bool accessibilityElementsHidden_ = false;
    std::vector<AccessibilityCustomAction> customActions_;
    bool describeInternal_ = false;
};

}  // namespace ui

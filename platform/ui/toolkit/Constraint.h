#pragma once
// Layout constraints as records (item, attribute, relation, other item and attribute, multiplier, constant,
// priority), the anchors that make them, and layout guides (safe area, margins, focus guides). The layout pass
// solves the simple cases: see Layout.cpp.
#include <memory>
#include <string>
#include <vector>

#include "ui/graphics/Geometry.h"
#include "ui/toolkit/FocusEnvironment.h"
#include "ui/toolkit/Object.h"

namespace ui {

class View;
class Constraint;

enum class LayoutAttribute {
    notAnAttribute,
    left,
    right,
    top,
    bottom,
    leading,
    trailing,
    width,
    height,
    centerX,
    centerY,
    leftMargin,
    rightMargin,
    topMargin,
    bottomMargin,
    leadingMargin,
    trailingMargin,
};
enum class LayoutRelation { lessThanOrEqual = -1, equal = 0, greaterThanOrEqual = 1 };

std::string toString(LayoutAttribute attribute);

namespace LayoutPriority {
inline constexpr float required = 1000;
inline constexpr float defaultHigh = 750;
inline constexpr float defaultLow = 250;
/// The level at which a view is only as large as it must be (spacers that take what is left).
inline constexpr float fittingSizeLevel = 50;
}  // namespace LayoutPriority

/// Something constraints position: a view or a layout guide.
class LayoutItem {
public:
    virtual ~LayoutItem() = default;
    /// The view whose coordinates `layoutFrame` is in (a view's superview, a guide's owner).
    virtual View* layoutCoordinateView() const = 0;
    virtual Rect layoutFrame() const = 0;
    virtual void setLayoutFrameFromSolver(Rect frame) = 0;
    virtual EdgeInsets layoutItemMargins() const { return {}; }
    /// Negative components mean "no intrinsic size".
    virtual Size layoutIntrinsicSize() const { return {-1, -1}; }
    virtual std::string layoutItemName() const = 0;
    virtual std::shared_ptr<Object> layoutObject() = 0;

    /// The active constraints whose first item this is (in activation order).
    const std::vector<std::shared_ptr<Constraint>>& constraints() const { return constraints_; }
    /// Active constraints naming this item as their second item.
    std::vector<std::shared_ptr<Constraint>> referencingConstraints() const;
    bool hasConstraints() const { return !constraints_.empty() || !referencing_.empty(); }

    /// Solver bookkeeping: the pass in which the item last got its frame.
    unsigned solvedPass = 0;

private:
    friend class Constraint;
    std::vector<std::shared_ptr<Constraint>> constraints_;
    std::vector<std::weak_ptr<Constraint>> referencing_;
};

/// One attribute of one item, the start of a constraint.
class Anchor {
public:
    Anchor() = default;
    Anchor(LayoutItem* item, LayoutAttribute attribute) : item_(item), attribute_(attribute) {}

    std::shared_ptr<Constraint> constraint(LayoutRelation relation, const Anchor& other, double constant = 0,
                                           double multiplier = 1) const;
    std::shared_ptr<Constraint> constraintEqualTo(const Anchor& other, double constant = 0) const {
        return constraint(LayoutRelation::equal, other, constant);
    }
    std::shared_ptr<Constraint> constraintGreaterThanOrEqualTo(const Anchor& other, double constant = 0) const {
        return constraint(LayoutRelation::greaterThanOrEqual, other, constant);
    }
    std::shared_ptr<Constraint> constraintLessThanOrEqualTo(const Anchor& other, double constant = 0) const {
        return constraint(LayoutRelation::lessThanOrEqual, other, constant);
    }
    /// Dimensions: against another dimension with a multiplier, or against a constant.
    std::shared_ptr<Constraint> constraintEqualTo(const Anchor& other, double multiplier, double constant) const {
        return constraint(LayoutRelation::equal, other, constant, multiplier);
    }
    std::shared_ptr<Constraint> constraintEqualToConstant(double constant) const;
    std::shared_ptr<Constraint> constraintGreaterThanOrEqualToConstant(double constant) const;
    std::shared_ptr<Constraint> constraintLessThanOrEqualToConstant(double constant) const;

    LayoutItem* item() const { return item_; }
    LayoutAttribute attribute() const { return attribute_; }

private:
    LayoutItem* item_ = nullptr;
    LayoutAttribute attribute_ = LayoutAttribute::notAnAttribute;
};

/// The anchors of an item (views and guides share them).
class Anchors {
public:
    explicit Anchors(LayoutItem* item) : item_(item) {}
    Anchor left() const { return {item_, LayoutAttribute::left}; }
    Anchor right() const { return {item_, LayoutAttribute::right}; }
    Anchor top() const { return {item_, LayoutAttribute::top}; }
    Anchor bottom() const { return {item_, LayoutAttribute::bottom}; }
    Anchor leading() const { return {item_, LayoutAttribute::leading}; }
    Anchor trailing() const { return {item_, LayoutAttribute::trailing}; }
    Anchor width() const { return {item_, LayoutAttribute::width}; }
    Anchor height() const { return {item_, LayoutAttribute::height}; }
    Anchor centerX() const { return {item_, LayoutAttribute::centerX}; }
    Anchor centerY() const { return {item_, LayoutAttribute::centerY}; }

private:
    LayoutItem* item_;
};

class Constraint : public std::enable_shared_from_this<Constraint> {
public:
    /// Prefer anchors or the maker facility; a constraint is inactive until activated.
    static std::shared_ptr<Constraint> make(LayoutItem* item, LayoutAttribute attribute, LayoutRelation relation,
                                            LayoutItem* other, LayoutAttribute otherAttribute, double multiplier,
                                            double constant);

    LayoutItem* firstItem() const { return first_.expired() ? nullptr : firstItem_; }
    LayoutAttribute firstAttribute() const { return firstAttribute_; }
    LayoutRelation relation() const { return relation_; }
    LayoutItem* secondItem() const { return second_.expired() ? nullptr : secondItem_; }
    LayoutAttribute secondAttribute() const { return secondAttribute_; }
    double multiplier() const { return multiplier_; }
    double constant() const { return constant_; }
    /// Changing the constant asks for layout.
    void setConstant(double constant);
    float priority() const { return priority_; }
    void setPriority(float priority);
    bool isRequired() const { return priority_ >= LayoutPriority::required; }
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string id) { identifier_ = std::move(id); }

    bool isActive() const { return active_; }
    void setActive(bool active);
    static void activate(const std::vector<std::shared_ptr<Constraint>>& constraints);
    static void deactivate(const std::vector<std::shared_ptr<Constraint>>& constraints);

    /// "Label.width >= 380", "View.top == SafeArea.top + 60", "Image.width == Image.height * 1.5".
    std::string describe() const;

private:
    Constraint() = default;
    void requestLayout() const;

    LayoutItem* firstItem_ = nullptr;
    std::weak_ptr<Object> first_;
    LayoutAttribute firstAttribute_ = LayoutAttribute::notAnAttribute;
    LayoutRelation relation_ = LayoutRelation::equal;
    LayoutItem* secondItem_ = nullptr;
    std::weak_ptr<Object> second_;
    bool hasSecond_ = false;
    LayoutAttribute secondAttribute_ = LayoutAttribute::notAnAttribute;
    double multiplier_ = 1;
    double constant_ = 0;
    float priority_ = LayoutPriority::required;
    std::string identifier_;
    bool active_ = false;
};

/// A rectangle in a view's coordinates that constraints can reference: the safe area, the margins, or one that
/// constraints position (focus guides).
class LayoutGuide : public Object, public LayoutItem {
public:
    enum class Kind { custom, safeArea, margins };
    explicit LayoutGuide(Kind kind = Kind::custom) : kind_(kind) {}

    std::shared_ptr<View> owningView() const { return owner_.lock(); }
    Kind kind() const { return kind_; }
    Anchors anchors() { return Anchors(this); }
    std::string identifier;

    View* layoutCoordinateView() const override;
    Rect layoutFrame() const override;
    void setLayoutFrameFromSolver(Rect frame) override { frame_ = frame; }
    std::string layoutItemName() const override;
    std::shared_ptr<Object> layoutObject() override { return shared_from_this(); }

private:
    friend class View;
    Kind kind_;
    std::weak_ptr<View> owner_;
    Rect frame_;
};

/// A guide that redirects focus: when enabled and given preferred environments, the engine treats its frame as a
/// focus candidate and resolves it through them.
class FocusGuide : public LayoutGuide, public FocusEnvironment {
public:
    FocusGuide() = default;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    void setPreferredFocusEnvironments(std::vector<std::weak_ptr<FocusEnvironment>> environments) {
        preferred_ = std::move(environments);
    }
    std::vector<std::shared_ptr<FocusEnvironment>> preferredFocusEnvironments() const override;
    std::shared_ptr<FocusEnvironment> parentFocusEnvironment() const override;
    std::shared_ptr<FocusEnvironment> focusEnvironment() override {
        return std::static_pointer_cast<FocusGuide>(shared_from_this());
    }
    std::shared_ptr<Window> focusWindow() const override;
    std::string layoutItemName() const override { return "FocusGuide"; }

private:
    bool enabled_ = true;
    std::vector<std::weak_ptr<FocusEnvironment>> preferred_;
};

}  // namespace ui

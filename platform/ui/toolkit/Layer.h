/*
 * Holds the state of a layer tree as plain values that can be read back. Property setters check
 * for the main thread and then store what they are given, without clamping or cross-checking it.
 * Ownership runs downwards through shared pointers and back up through a weak one, so layers have
 * to be created under a shared_ptr before sublayers are added to them. The gradient and shape
 * kinds add their own properties to the same base and can stand anywhere in the tree, or serve as
 * a mask.
 */
#pragma once
// Layers, recorded: what a view's layer was told (corners, border, background, opacity, sublayers, gradients,
// shapes) for tests to read back, and basic animations kept under their keys until replaced, removed or over.
// Nothing is drawn and an animation never changes the model value.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/graphics/Color.h"
#include "ui/graphics/Geometry.h"
#include "ui/toolkit/Object.h"

namespace ui {

/// A path as recorded: ovals, rounded rectangles and line segments.
class BezierPath {
public:
    struct Oval {
        Rect rect;
    };
    // A radius of 0 is how a plain rectangle is stored, so readers of the elements find no
    // separate rectangle kind.
    struct RoundedRect {
        Rect rect;
        double cornerRadius = 0;
    };
    struct MoveTo {
        Point point;
    };
    struct LineTo {
        Point point;
    };
    // Angles and direction are only recorded; the bounds use the centre and radius alone.
    struct ArcTo {
        Point center;
        double radius = 0;
        double startAngle = 0;
        double endAngle = 0;
        bool clockwise = true;
    };
    // Carries no point, so it adds nothing to the bounds.
    struct Close {};
    using Element = std::variant<Oval, RoundedRect, MoveTo, LineTo, ArcTo, Close>;

    static BezierPath oval(Rect rect);
    static BezierPath roundedRect(Rect rect, double cornerRadius);
    static BezierPath rect(Rect rect) { return roundedRect(rect, 0); }
    static BezierPath arc(Point center, double radius, double startAngle, double endAngle, bool clockwise);

    // Elements keep the order of the calls, and a path made by one of the factories can be
    // extended in the same way.
    void moveTo(Point p) { elements_.push_back(MoveTo{p}); }
    void addLineTo(Point p) { elements_.push_back(LineTo{p}); }
    void close() { elements_.push_back(Close{}); }
    const std::vector<Element>& elements() const { return elements_; }
    /// The smallest rectangle holding every recorded point and shape.
    Rect bounds() const;

private:
    std::vector<Element> elements_;
};

/// A basic animation of one layer property, recorded.
struct BasicAnimation {
    // Names the animated property and is independent of the key the layer files the animation
    // under.
    std::string keyPath;
    std::optional<double> fromValue;
    std::optional<double> toValue;
    // In seconds, compared with the clock. With 0 the animation is already over when it is first
    // looked up, unless it repeats forever.
    double duration = 0.25;
    double beginTime = 0;  // clock seconds when added (filled by `addAnimation`)
    // Skips the expiry test, so the duration no longer ends the animation.
    bool repeatForever = false;
    std::string timingFunction = "default";
};

enum class LineCap { butt, round, square };

class Layer : public Object {
public:
    Layer() = default;

    Rect frame() const { return frame_; }
    void setFrame(Rect frame) {
        detail::requireMainThread("ui::Layer::setFrame");
        frame_ = frame;
    }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r) {
        detail::requireMainThread("ui::Layer::setCornerRadius");
        cornerRadius_ = r;
    }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool m) {
        detail::requireMainThread("ui::Layer::setMasksToBounds");
        masksToBounds_ = m;
    }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w) {
        detail::requireMainThread("ui::Layer::setBorderWidth");
        borderWidth_ = w;
    }
    std::optional<Color> borderColor() const { return borderColor_; }
    void setBorderColor(std::optional<Color> c) {
        detail::requireMainThread("ui::Layer::setBorderColor");
        borderColor_ = c;
    }
    std::optional<Color> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> c) {
        detail::requireMainThread("ui::Layer::setBackgroundColor");
        backgroundColor_ = c;
    }
    double opacity() const { return opacity_; }
    void setOpacity(double o) {
        detail::requireMainThread("ui::Layer::setOpacity");
        opacity_ = o;
    }
    double zPosition() const { return zPosition_; }
    // Stored only: the order of the sublayer list does not follow it.
    void setZPosition(double z) {
        detail::requireMainThread("ui::Layer::setZPosition");
        zPosition_ = z;
    }
    std::shared_ptr<Layer> mask() const { return mask_; }
    // The mask is shared, kept apart from the sublayers, and gets no superlayer link from this
    // call.
    void setMask(std::shared_ptr<Layer> mask) {
        detail::requireMainThread("ui::Layer::setMask");
        mask_ = std::move(mask);
    }

    /// Appends; a layer that has a superlayer moves to the top of this one.
    void addSublayer(const std::shared_ptr<Layer>& layer);
    // Ignores null and this layer itself. The layer first leaves its present superlayer, and an
    // index past the end then means the end.
    void insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index);
    void removeFromSuperlayer();
    // Refers to the live list, so copy it before adding or removing sublayers while iterating.
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    // Null when there is no superlayer or when it has been destroyed.
    std::shared_ptr<Layer> superlayer() const { return superlayer_.lock(); }

    /// Records the animation under `key` (replacing one there); it counts until its duration has passed.
    void addAnimation(BasicAnimation animation, const std::string& key);
    // A key that is not present is ignored.
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    /// The animation under `key` while it runs (a repeating one until removed).
    std::optional<BasicAnimation> animation(const std::string& key) const;
    // Lists the keys of animations still running, in sorted order because the map is ordered.
    std::vector<std::string> animationKeys() const;

    virtual std::string typeName() const { return "Layer"; }

private:
    Rect frame_;
    double cornerRadius_ = 0;
    bool masksToBounds_ = false;
    double borderWidth_ = 0;
    std::optional<Color> borderColor_;
    std::optional<Color> backgroundColor_;
    // Starts fully opaque.
    double opacity_ = 1;
    double zPosition_ = 0;
    std::shared_ptr<Layer> mask_;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    // Weak, because a strong link back to the owner would form a cycle that keeps both layers
    // alive.
    std::weak_ptr<Layer> superlayer_;
    // Finished entries remain here until replaced or removed; the lookup filters them out.
    std::map<std::string, BasicAnimation> animations_;
};

class GradientLayer : public Layer {
public:
    enum class Type { axial, radial };

    std::vector<Color> colors() const { return colors_; }
    void setColors(std::vector<Color> colors) {
        detail::requireMainThread("ui::Layer::setColors");
        colors_ = std::move(colors);
    }
    // Unset and an empty list are distinct states, and the count is not compared with the number
    // of colours.
    std::optional<std::vector<double>> locations() const { return locations_; }
    void setLocations(std::optional<std::vector<double>> l) {
        detail::requireMainThread("ui::Layer::setLocations");
        locations_ = std::move(l);
    }
    Point startPoint() const { return startPoint_; }
    void setStartPoint(Point p) {
        detail::requireMainThread("ui::Layer::setStartPoint");
        startPoint_ = p;
    }
    Point endPoint() const { return endPoint_; }
    void setEndPoint(Point p) {
        detail::requireMainThread("ui::Layer::setEndPoint");
        endPoint_ = p;
    }
    Type type() const { return type_; }
    void setType(Type t) {
        detail::requireMainThread("ui::Layer::setType");
        type_ = t;
    }
    std::string typeName() const override { return "GradientLayer"; }

private:
    std::vector<Color> colors_;
    std::optional<std::vector<double>> locations_;
    // The default axis is vertical: x stays at 0.5 while y goes from 0 to 1.
    Point startPoint_{0.5, 0};
    Point endPoint_{0.5, 1};
    Type type_ = Type::axial;
};

class ShapeLayer : public Layer {
public:
    std::optional<BezierPath> path() const { return path_; }
    void setPath(std::optional<BezierPath> p) {
        detail::requireMainThread("ui::Layer::setPath");
        path_ = std::move(p);
    }
    std::optional<Color> strokeColor() const { return strokeColor_; }
    void setStrokeColor(std::optional<Color> c) {
        detail::requireMainThread("ui::Layer::setStrokeColor");
        strokeColor_ = c;
    }
    std::optional<Color> fillColor() const { return fillColor_; }
    void setFillColor(std::optional<Color> c) {
        detail::requireMainThread("ui::Layer::setFillColor");
        fillColor_ = c;
    }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w) {
        detail::requireMainThread("ui::Layer::setLineWidth");
        lineWidth_ = w;
    }
    LineCap lineCap() const { return lineCap_; }
    void setLineCap(LineCap c) {
        detail::requireMainThread("ui::Layer::setLineCap");
        lineCap_ = c;
    }
    double strokeEnd() const { return strokeEnd_; }
    void setStrokeEnd(double e) {
        detail::requireMainThread("ui::Layer::setStrokeEnd");
        strokeEnd_ = e;
    }
    std::string typeName() const override { return "ShapeLayer"; }

private:
    std::optional<BezierPath> path_;
    std::optional<Color> strokeColor_;
    // Fill starts black while stroke starts unset, so a layer given just a path records a filled
    // shape. An outline alone needs the fill set to nullopt.
    std::optional<Color> fillColor_ = Color::black();
    double lineWidth_ = 1;
    LineCap lineCap_ = LineCap::butt;
    // Starts at 1, the whole path; other values are stored as given.
    double strokeEnd_ = 1;
};

}  // namespace ui

#pragma once
// Where a gradient runs, in the gradient layer's unit square (x 0 = left, y 0 = top): two free points (`custom`,
// axial), a radial gradient between two points, the four edges and the diagonal from the top-right corner to the
// bottom-left one. Two directions are equal exactly when their descriptions are: every radial direction equals
// every other ("Radial"), and two custom directions are equal when their points print alike.
//
//   JEXGradientDirection::custom({0, 0}, {1, 1}).description()   // "Custom((0.0, 0.0), (1.0, 1.0))"
#include <string>
#include <variant>

#include "ui/graphics/Geometry.h"
#include "ui/toolkit/Layer.h"

namespace orvio {

class JEXGradientDirection {
public:
    struct Custom {
        ui::Point start;
        ui::Point end;
    };
    struct Radial {
        ui::Point start;
        ui::Point end;
    };
    struct Top {};
    struct Bottom {};
    struct Left {};
    struct Right {};
    struct BottomRightToLeft {};
    using Case = std::variant<Custom, Radial, Top, Bottom, Left, Right, BottomRightToLeft>;

    JEXGradientDirection(Case c) : case_(c) {}

    static JEXGradientDirection custom(ui::Point start, ui::Point end) { return Case{Custom{start, end}}; }
    static JEXGradientDirection radial(ui::Point start, ui::Point end) { return Case{Radial{start, end}}; }
    static JEXGradientDirection top() { return Case{Top{}}; }
    static JEXGradientDirection bottom() { return Case{Bottom{}}; }
    static JEXGradientDirection left() { return Case{Left{}}; }
    static JEXGradientDirection right() { return Case{Right{}}; }
    static JEXGradientDirection bottomRightToLeft() { return Case{BottomRightToLeft{}}; }

    const Case& value() const { return case_; }

    /// Radial for `radial`, axial for every other case.
    ui::GradientLayer::Type gradientType() const;
    /// "Top", "Bottom", "Left", "Right", "Bottom Right to Left", "Radial", or "Custom((x, y), (x, y))" with the
    /// coordinates as decimal numbers ("0.0", "0.5").
    std::string description() const;
    /// The layer's start point: top (0.5, 1), bottom (0.5, 0), left (1, 0.5), right (0, 0.5), bottom right to left
    /// (1, 0); custom and radial give their own.
    ui::Point startPoint() const;
    /// The layer's end point: top (0.5, 0), bottom (0.5, 1), left (0, 0.5), right (1, 0.5), bottom right to left
    /// (0, 1); custom and radial give their own.
    ui::Point endPoint() const;

    friend bool operator==(const JEXGradientDirection& a, const JEXGradientDirection& b) {
        return a.description() == b.description();
    }

private:
    Case case_;
};

}  // namespace orvio

#pragma once
// A cubic Bezier timing curve evaluated outside any animation: the eased fraction an animation with that curve
// shows at a linear fraction of its time.
//
//   TimingFunction easeIn({0.42, 0}, {1, 1});      // duration 1: tolerance 0.005
//   double opacity = easeIn.progress(0.3);
#include "ui/graphics/Geometry.h"

namespace orvio {

/// The curve from (0, 0) to (1, 1) through the control points, as two cubic polynomials.
struct UnitBezier {
    double ax = 0, bx = 0, cx = 0;
    double ay = 0, by = 0, cy = 0;

    UnitBezier() = default;
    UnitBezier(ui::Point controlPoint1, ui::Point controlPoint2);

    double sampleCurveX(double t) const { return ((ax * t + bx) * t + cx) * t; }
    double sampleCurveY(double t) const { return ((ay * t + by) * t + cy) * t; }
    double sampleCurveDerivativeX(double t) const { return (3.0 * ax * t + 2.0 * bx) * t + cx; }

    /// The parameter whose x lies within `epsilon` of `x`: up to 8 Newton steps from t = x, then at most 64 halvings
    /// of [0, 1] (0 below the range, 1 above it). A non-positive or non-number epsilon is never met, so the search
    /// ends by its step limits.
    double solveCurveX(double x, double epsilon) const;
    /// The eased value for `x`: the curve's y at the parameter `solveCurveX` finds.
    double value(double x, double epsilon) const { return sampleCurveY(solveCurveX(x, epsilon)); }
};

class TimingFunction {
public:
    /// `duration` in seconds; the solver's tolerance is 1 / (200 × duration).
    TimingFunction(ui::Point controlPoint1, ui::Point controlPoint2, double duration = 1.0);

    ui::Point controlPoint1() const { return controlPoint1_; }
    ui::Point controlPoint2() const { return controlPoint2_; }
    double duration() const { return duration_; }
    void setControlPoint1(ui::Point point);
    void setControlPoint2(ui::Point point);
    void setDuration(double duration);

    /// The solver's tolerance; infinite for a duration of 0 or less (the first Newton step then answers t = x).
    double epsilon() const { return epsilon_; }
    const UnitBezier& unitBezier() const { return unitBezier_; }

    /// The eased fraction for a linear fraction; not clamped.
    double progress(double fraction) const { return unitBezier_.value(fraction, epsilon_); }

private:
    static double epsilonFor(double duration);

    ui::Point controlPoint1_;
    ui::Point controlPoint2_;
    double duration_;
    UnitBezier unitBezier_;
    double epsilon_;
};

}  // namespace orvio

#include "shared/Components/TimingCurve/TimingFunction.h"

#include <cmath>
#include <limits>

namespace orvio {

UnitBezier::UnitBezier(ui::Point p1, ui::Point p2) {
    cx = 3.0 * p1.x;
    bx = 3.0 * (p2.x - p1.x) - cx;
    ax = 1.0 - cx - bx;
    cy = 3.0 * p1.y;
    by = 3.0 * (p2.y - p1.y) - cy;
    ay = 1.0 - cy - by;
}

double UnitBezier::solveCurveX(double x, double epsilon) const {
    double t = x;
    for (int step = 0; step < 8; ++step) {
        const double error = sampleCurveX(t) - x;
        if (std::fabs(error) < epsilon) return t;
        if (std::isnan(error)) return t;  // a target that is not a number
        const double derivative = sampleCurveDerivativeX(t);
        if (std::fabs(derivative) < 1e-6) break;
        t -= error / derivative;
    }

    double low = 0.0;
    double high = 1.0;
    t = x;
    if (x < low) return low;
    if (x > high) return high;
    // Each halving narrows the interval; 64 of them exhaust double precision, so a tolerance that is never met
    // (too fine, or a curve whose x does not grow with t) still ends the search.
    for (int halving = 0; halving < 64 && low < high; ++halving) {
        const double sx = sampleCurveX(t);
        if (std::fabs(sx - x) < epsilon) return t;
        if (x > sx) {
            low = t;
        } else {
            high = t;
        }
        t = low + (high - low) * 0.5;
    }
    return t;
}

TimingFunction::TimingFunction(ui::Point controlPoint1, ui::Point controlPoint2, double duration)
    : controlPoint1_(controlPoint1),
      controlPoint2_(controlPoint2),
      duration_(duration),
      unitBezier_(controlPoint1, controlPoint2),
      epsilon_(epsilonFor(duration)) {}

void TimingFunction::setControlPoint1(ui::Point point) {
    controlPoint1_ = point;
    unitBezier_ = UnitBezier(controlPoint1_, controlPoint2_);
}

void TimingFunction::setControlPoint2(ui::Point point) {
    controlPoint2_ = point;
    unitBezier_ = UnitBezier(controlPoint1_, controlPoint2_);
}

void TimingFunction::setDuration(double duration) {
    duration_ = duration;
    epsilon_ = epsilonFor(duration);
}

double TimingFunction::epsilonFor(double duration) {
    // At or below 0 the curve is read at t = x without solving, as for an instant animation.
    if (!(duration > 0)) return std::numeric_limits<double>::infinity();
    return 1.0 / (200.0 * duration);
}

}  // namespace orvio

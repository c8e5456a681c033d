/*
 * Turns a stored gradient case into the three things a gradient layer needs, its type and two end
 * points, and into a text. Each answer is worked out afresh from the held variant, so there is no
 * cached state to keep in step. The text is more than a debugging aid, because the class compares
 * directions through it.
 */
#include "shared/Components/GradientView/JEXGradientDirection.h"

#include "core/Overloaded.h"
#include "foundation/Format.h"

namespace orvio {

namespace {

// Whole numbers keep their decimal part, so {0, 0.5} becomes "(0.0, 0.5)". Custom directions are
// compared through this text, so a change of number format also changes which of them are equal.
std::string gradientDirectionPointText(ui::Point p) {
    return "(" + foundation::text::swiftDescription(p.x) + ", " + foundation::text::swiftDescription(p.y) + ")";
}

}  // namespace

// Tests for the one radial case and lets the rest fall to axial. A new case in the variant would
// therefore become axial here without a compile error, while the visits below would refuse to
// compile until they handle it.
ui::GradientLayer::Type JEXGradientDirection::gradientType() const {
    return std::holds_alternative<Radial>(case_) ? ui::GradientLayer::Type::radial : ui::GradientLayer::Type::axial;
}

// The radial text leaves out its points, which is what makes radial directions equal to one
// another.
std::string JEXGradientDirection::description() const {
    return std::visit(core::Overloaded{
                          [](const Custom& c) {
                              return "Custom(" + gradientDirectionPointText(c.start) + ", " +
                                     gradientDirectionPointText(c.end) + ")";
                          },
                          [](const Radial&) { return std::string("Radial"); },
                          [](const Top&) { return std::string("Top"); },
                          [](const Bottom&) { return std::string("Bottom"); },
                          [](const Left&) { return std::string("Left"); },
                          [](const Right&) { return std::string("Right"); },
                          [](const BottomRightToLeft&) { return std::string("Bottom Right to Left"); },
                      },
                      case_);
}

// A named edge is where the gradient ends, so the start lies on the opposite side: Top starts at y
// 1, the lower edge.
ui::Point JEXGradientDirection::startPoint() const {
    return std::visit(core::Overloaded{
                          [](const Custom& c) { return c.start; },
                          [](const Radial& r) { return r.start; },
                          [](const Top&) {
                              return ui::Point{0.5, 1.0};
                          },
                          [](const Bottom&) {
                              return ui::Point{0.5, 0.0};
                          },
                          [](const Left&) {
                              return ui::Point{1.0, 0.5};
                          },
                          [](const Right&) {
                              return ui::Point{0.0, 0.5};
                          },
                          [](const BottomRightToLeft&) {
                              return ui::Point{1.0, 0.0};
                          },
                      },
                      case_);
}

// For the named cases this is the start point mirrored through the centre: Right starts at (0,
// 0.5) and ends at (1, 0.5).
ui::Point JEXGradientDirection::endPoint() const {
    return std::visit(core::Overloaded{
                          [](const Custom& c) { return c.end; },
                          [](const Radial& r) { return r.end; },
                          [](const Top&) {
                              return ui::Point{0.5, 0.0};
                          },
                          [](const Bottom&) {
                              return ui::Point{0.5, 1.0};
                          },
                          [](const Left&) {
                              return ui::Point{0.0, 0.5};
                          },
                          [](const Right&) {
                              return ui::Point{1.0, 0.5};
                          },
                          [](const BottomRightToLeft&) {
                              return ui::Point{0.0, 1.0};
                          },
                      },
                      case_);
}

}  // namespace orvio

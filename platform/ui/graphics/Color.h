#pragma once
// A colour in one of two models, kept apart as the platform keeps them: grey (white level and alpha) and RGB
// (red, green, blue and alpha), every component from 0 to 1. Equality is exact: same model, same components, so a
// grey and the RGB colour that looks the same are different values.
#include <vector>

namespace ui {

class Color {
public:
    enum class Model { grey, rgb };

    static Color grey(double white, double alpha = 1.0) { return Color(Model::grey, white, white, white, alpha); }
    static Color rgb(double red, double green, double blue, double alpha = 1.0) {
        return Color(Model::rgb, red, green, blue, alpha);
    }

    static Color white() { return grey(1.0); }
    static Color black() { return grey(0.0); }
    static Color clear() { return grey(0.0, 0.0); }
    static Color gray() { return grey(0.5); }
    static Color darkGray() { return grey(1.0 / 3.0); }
    static Color lightGray() { return grey(2.0 / 3.0); }
    static Color systemGray() { return rgb(142.0 / 255.0, 142.0 / 255.0, 147.0 / 255.0); }

    Model model() const { return model_; }
    /// Grey: {white, alpha}; RGB: {red, green, blue, alpha}.
    std::vector<double> components() const;
    double alpha() const { return alpha_; }
    /// The same colour with another alpha, in the same model.
    Color withAlpha(double alpha) const;

    friend bool operator==(const Color& a, const Color& b);

private:
    Color(Model model, double r, double g, double b, double alpha)
        : model_(model), r_(r), g_(g), b_(b), alpha_(alpha) {}

    Model model_;
    double r_;
    double g_;
    double b_;
    double alpha_;
};

}  // namespace ui

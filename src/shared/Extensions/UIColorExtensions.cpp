/*
 * Builds fixed colours and converts between colours, components and hexadecimal text. The helpers
 * that take a colour apart go through one reader, which yields four values only for a colour with
 * exactly four components, and those that rebuild a colour from them return an RGB one, so a
 * grey-level input loses its shade on the way. The random generator, kept per thread, is the one
 * piece of state; the other functions depend on their arguments alone.
 */
#include "shared/Extensions/UIColorExtensions.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "foundation/Text.h"
#include "ui/render/ImageRenderer.h"

namespace orvio {

ui::Color orvioWhite() {
    return ui::Color::grey(1.0, 1.0);
}
ui::Color orvioWhite70() {
    return ui::Color::grey(1.0, 0.7);
}
ui::Color orvioWhite15() {
    return ui::Color::grey(1.0, 0.15);
}
ui::Color orvioWhite20() {
    return ui::Color::grey(1.0, 0.2);
}
ui::Color orvioWhite10() {
    return ui::Color::grey(1.0, 0.1);
}
ui::Color orvioGrey() {
    return ui::Color::grey(0.2);
}
ui::Color orvioLightGrey() {
    return ui::Color::grey(245.0 / 255.0);
}
ui::Color orvioAaAccessibleGrey() {
    return ui::Color::grey(100.0 / 255.0);
}
ui::Color orvioOrvioLegacyGrey() {
    return ui::Color::grey(0.2);
}
ui::Color orvioDarkCharcoal() {
    return ui::Color::grey(32.0 / 255.0);
}
ui::Color orvioDarkGrey() {
    return ui::Color::grey(22.0 / 255.0);
}
ui::Color orvioBlack() {
    return ui::Color::grey(0.0);
}
ui::Color orvioOrvioAccent() {
    return ui::Color::rgb(35.0 / 255.0, 221.0 / 255.0, 217.0 / 255.0);
}
ui::Color orvioOrvioPrimary() {
    return ui::Color::rgb(46.0 / 255.0, 189.0 / 255.0, 186.0 / 255.0);
}
ui::Color orvioOrvioPrimaryDark() {
    return ui::Color::rgb(0.0, 132.0 / 255.0, 129.0 / 255.0);
}
ui::Color orvioTVGrey() {
    return ui::Color::rgb(201.0 / 255.0, 201.0 / 255.0, 201.0 / 255.0);
}
ui::Color orvioWumblyLightGrey() {
    return ui::Color::rgb(230.0 / 255.0, 230.0 / 255.0, 230.0 / 255.0);
}
ui::Color orvioWumblyDarkGrey() {
    return ui::Color::rgb(77.0 / 255.0, 77.0 / 255.0, 77.0 / 255.0);
}
ui::Color orvioStatusRed() {
    return ui::Color::rgb(238.0 / 255.0, 0.0, 20.0 / 255.0);
}
ui::Color orvioStatusYellow() {
    return ui::Color::rgb(1.0, 179.0 / 255.0, 0.0);
}
ui::Color orvioStatusLive() {
    return ui::Color::rgb(1.0, 1.0, 1.0, 0.9);
}

ui::Color colorWithHexString(std::string_view hexString, double alpha) {
    if (!hexString.empty() && hexString.front() == '#') hexString.remove_prefix(1);
    // Short text is not expanded: "FFF" scans as 0x000FFF, so red is 0, green 15/255 and blue 1.
    // With eight digits the first two are shifted out of reach of the masks.
    const std::uint64_t value = foundation::text::scanHexInt64(hexString);
    const double red = static_cast<double>((value >> 16) & 0xFF) / 255.0;
    const double green = static_cast<double>((value >> 8) & 0xFF) / 255.0;
    const double blue = static_cast<double>(value & 0xFF) / 255.0;
    return ui::Color::rgb(red, green, blue, alpha);
}

ColorComponents getComponents(const ui::Color& color) {
    const std::vector<double> c = color.components();
    // The count tells the colour models apart and guards the four indexed reads below; a
    // two-component grey leaves here with zeros.
    if (c.size() != 4) return {};
    return ColorComponents{c[0], c[1], c[2], c[3]};
}

ui::Color alpha(const ui::Color& color, double alpha) {
    const ColorComponents c = getComponents(color);
    return ui::Color::rgb(c.red, c.green, c.blue, alpha);
}

namespace {

unsigned channelByte(double component) {
    const float scaled = static_cast<float>(component) * 255.0f;
    // NaN and infinity must go before the conversion to unsigned, which is undefined for them. For
    // ordinary input, 0.5 gives 127.5, which rounds to 128 and prints as 80.
    if (!std::isfinite(scaled)) return 0;
    const float rounded = std::round(scaled);
    if (rounded <= 0.0f) return 0;
    // The upper clamp keeps each channel at two hexadecimal digits, which the fixed buffer in
    // `hexString` relies on.
    if (rounded >= 255.0f) return 255;
    return static_cast<unsigned>(rounded);
}

}  // namespace

std::string hexString(const ui::Color& color) {
    const ColorComponents c = getComponents(color);
    // Six digits and the terminator need seven bytes.
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", channelByte(c.red), channelByte(c.green), channelByte(c.blue));
    return text;
}

ui::Color offsetColor(const ui::Color& color, double offset, bool increase) {
    // `offset` is a fraction of the full channel range, not a 0 to 255 step: 0.1 moves a channel
    // of 0.5 to 0.6.
    const double d = (255.0 * offset) / 255.0;
    const ColorComponents c = getComponents(color);
    const double sign = increase ? 1.0 : -1.0;
    return ui::Color::rgb(c.red + sign * d, c.green + sign * d, c.blue + sign * d, c.alpha);
}

ui::Color randomColor() {
    // Seeded once per thread, on the first call there, so concurrent callers share no engine and
    // need no lock.
    thread_local std::mt19937_64 engine{std::random_device{}()};
    // The closed range 0...1: the upper bound of the half-open distribution is the next double above 1.
    std::uniform_real_distribution<double> unit(0.0, std::nextafter(1.0, 2.0));
    // Separate statements fix the drawing order; as call arguments, the three draws could be
    // evaluated in any order.
    const double red = unit(engine);
    const double green = unit(engine);
    const double blue = unit(engine);
    return ui::Color::rgb(red, green, blue, 1.0);
}

ui::Image solidImage(const ui::Color& color, ui::Size size) {
    auto renderer = ui::ImageRenderer::make(size);
    if (!renderer) return ui::Image::empty();
    renderer->fill(ui::Rect{{0, 0}, size}, color);
    return renderer->image();
}

}  // namespace orvio

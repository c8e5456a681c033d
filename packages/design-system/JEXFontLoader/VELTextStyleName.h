#pragma once
// The names of the design system's text styles: 33 plain styles and the children's-brand variants
// (`wumbly(WUMBLY)`). `value()` is the name used by the style tables ("headingXLarge" for `headlineXLarge`: the
// headline styles are keyed with the word heading); `style(of:)` reads it back. Two names are equal when their
// values are.
//
//   VELTextStyleName::bodyBold.value()                                      // "bodyBold"
//   VELTextStyleName::wumbly(VELTextStyleName::WUMBLY::bodyBold).value()   // "bodyBold_wumbly"
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace design {

class VELTextStyleName {
public:
    enum class Plain {
        headlineXLarge,
        headlineLarge,
        headlineMedium,
        headlineSmall,
        headlineXSmall,
        headlineXLargeCondensed,
        headlineLargeCondensed,
        headlineMediumCondensed,
        headlineSmallCondensed,
        headlineXSmallCondensed,
        body,
        bodyCard,
        bodyCardBold,
        bodyLargeBold,
        bodyLarge,
        bodySmall,
        bodyBold,
        pullQuote,
        toolbar,
        utility,
        topic,
        weatherTopMax,
        weatherTopMin,
        lead,
        navTitle,
        closedCaptions,
        button,
        inputFieldText,
        inputFieldLabel,
        timecode,
        statusLabelSmall,
        utilityHeading,
        utilityAction,
    };
    /// The children's-brand styles; raw value = base form + "_wumbly".
    enum class WUMBLY {
        headlineXLarge,
        headlineLarge,
        headlineMedium,
        headlineSmall,
        headlineXSmall,
        lead,
        body,
        bodyCard,
        bodyCardBold,
        bodyBold,
        byline,
        quote,
        toolbar,
        utilityTime,
        topicBottom,
    };
    static std::string_view rawValue(WUMBLY style);
    /// Exact match of a raw value.
    static std::optional<WUMBLY> wumblyFromRaw(std::string_view raw);

    constexpr VELTextStyleName(Plain plain) : isWumbly_(false), index_(static_cast<unsigned char>(plain)) {}
    static constexpr VELTextStyleName wumbly(WUMBLY style) { return VELTextStyleName(style); }

    /// The style-table name: the plain table, or the children's raw value.
    std::string_view value() const;
    /// The inverse of `value()`: exact, case-sensitive match of a plain value, then of a children's raw value.
    static std::optional<VELTextStyleName> style(std::string_view value);

    /// How the console names the style: the case name of a plain style ("headlineXSmall", "lead"), and
    /// "wumbly(VELTextStyleName.WUMBLY.<case>)" for a children's style.
    std::string description() const;

    bool isWumbly() const { return isWumbly_; }
    /// The plain case; none for a children's style.
    std::optional<Plain> plain() const;
    /// The children's style; none for a plain one.
    std::optional<WUMBLY> wumblyStyle() const;

    friend constexpr bool operator==(VELTextStyleName, VELTextStyleName) = default;
    std::size_t hash() const { return (isWumbly_ ? 0x100u : 0u) + index_; }

    static const VELTextStyleName headlineXLarge, headlineLarge, headlineMedium, headlineSmall, headlineXSmall,
        headlineXLargeCondensed, headlineLargeCondensed, headlineMediumCondensed, headlineSmallCondensed,
        headlineXSmallCondensed, body, bodyCard, bodyCardBold, bodyLargeBold, bodyLarge, bodySmall, bodyBold, pullQuote,
        toolbar, utility, topic, weatherTopMax, weatherTopMin, lead, navTitle, closedCaptions, button, inputFieldText,
        inputFieldLabel, timecode, statusLabelSmall, utilityHeading, utilityAction;

private:
    constexpr explicit VELTextStyleName(WUMBLY style) : isWumbly_(true), index_(static_cast<unsigned char>(style)) {}

    bool isWumbly_;
    unsigned char index_;
};

#define VEL_TEXT_STYLE_CONSTANT(name) \
    inline constexpr VELTextStyleName VELTextStyleName::name{VELTextStyleName::Plain::name};
VEL_TEXT_STYLE_CONSTANT(headlineXLarge)
VEL_TEXT_STYLE_CONSTANT(headlineLarge)
VEL_TEXT_STYLE_CONSTANT(headlineMedium)
VEL_TEXT_STYLE_CONSTANT(headlineSmall)
VEL_TEXT_STYLE_CONSTANT(headlineXSmall)
VEL_TEXT_STYLE_CONSTANT(headlineXLargeCondensed)
VEL_TEXT_STYLE_CONSTANT(headlineLargeCondensed)
VEL_TEXT_STYLE_CONSTANT(headlineMediumCondensed)
VEL_TEXT_STYLE_CONSTANT(headlineSmallCondensed)
VEL_TEXT_STYLE_CONSTANT(headlineXSmallCondensed)
VEL_TEXT_STYLE_CONSTANT(body)
VEL_TEXT_STYLE_CONSTANT(bodyCard)
VEL_TEXT_STYLE_CONSTANT(bodyCardBold)
VEL_TEXT_STYLE_CONSTANT(bodyLargeBold)
VEL_TEXT_STYLE_CONSTANT(bodyLarge)
VEL_TEXT_STYLE_CONSTANT(bodySmall)
VEL_TEXT_STYLE_CONSTANT(bodyBold)
VEL_TEXT_STYLE_CONSTANT(pullQuote)
VEL_TEXT_STYLE_CONSTANT(toolbar)
VEL_TEXT_STYLE_CONSTANT(utility)
VEL_TEXT_STYLE_CONSTANT(topic)
VEL_TEXT_STYLE_CONSTANT(weatherTopMax)
VEL_TEXT_STYLE_CONSTANT(weatherTopMin)
VEL_TEXT_STYLE_CONSTANT(lead)
VEL_TEXT_STYLE_CONSTANT(navTitle)
VEL_TEXT_STYLE_CONSTANT(closedCaptions)
VEL_TEXT_STYLE_CONSTANT(button)
VEL_TEXT_STYLE_CONSTANT(inputFieldText)
VEL_TEXT_STYLE_CONSTANT(inputFieldLabel)
VEL_TEXT_STYLE_CONSTANT(timecode)
VEL_TEXT_STYLE_CONSTANT(statusLabelSmall)
VEL_TEXT_STYLE_CONSTANT(utilityHeading)
VEL_TEXT_STYLE_CONSTANT(utilityAction)
#undef VEL_TEXT_STYLE_CONSTANT

}  // namespace design

template <>
struct std::hash<design::VELTextStyleName> {
    std::size_t operator()(design::VELTextStyleName name) const noexcept { return name.hash(); }
};

#pragma once
// printf-style formatting with "%@" for text, Swift's description of floating-point numbers, and locale-aware
// number formatting.
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "foundation/Locale.h"

namespace foundation::text {

/// One argument of format(): an integer, a floating-point number or text (held by reference for the call).
class FormatArg {
public:
    enum class Kind { signedInteger, unsignedInteger, floating, text };

    template <std::signed_integral T>
    FormatArg(T value) : kind_(Kind::signedInteger), signed_(value) {}  // NOLINT: implicit on purpose
    template <std::unsigned_integral T>
    FormatArg(T value) : kind_(Kind::unsignedInteger), unsigned_(value) {}  // NOLINT
    template <std::floating_point T>
    FormatArg(T value) : kind_(Kind::floating), floating_(static_cast<double>(value)) {}  // NOLINT
    FormatArg(const char* value) : kind_(Kind::text), text_(value ? value : "(null)") {}  // NOLINT
    FormatArg(std::string_view value) : kind_(Kind::text), text_(value) {}                // NOLINT
    FormatArg(const std::string& value) : kind_(Kind::text), text_(value) {}              // NOLINT

    Kind kind() const { return kind_; }
    std::int64_t signedValue() const { return signed_; }
    std::uint64_t unsignedValue() const { return unsigned_; }
    double floatingValue() const { return floating_; }
    std::string_view textValue() const { return text_; }

private:
    Kind kind_;
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_ = 0;
    double floating_ = 0;
    std::string_view text_;
};

/// printf semantics for d i u o x X c (with hh, h, l, ll, q, z, j, t), f F e E g G a A, s, "%%", plus "%@"
/// for text and positional arguments ("%2$@"). Integers without a length modifier behave as C's int when they
/// fit in 32 bits ("%X" of -1 is "FFFFFFFF") and are written in full otherwise. Exact halves round to even
/// ("%.0f" of 12.5 is "12"). Too few arguments, an argument of the wrong kind or an unknown conversion is a
/// misuse; the conversion then writes nothing.
std::string formatArgs(std::string_view pattern, std::span<const FormatArg> args);

template <class... Args>
std::string format(std::string_view pattern, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return formatArgs(pattern, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return formatArgs(pattern, list);
    }
}

/// Swift's description of a Double: the shortest text that reads back as the same value, with ".0" when it
/// would otherwise look like an integer. Exponent form beyond ±2^53 and below 0.0001: "30.0", "0.1",
/// "0.0001", "1e-05", "9007199254740992.0", "1e+16", "inf", "-inf", "nan".
std::string swiftDescription(double value);
/// The same for Float (exponent form beyond ±2^24).
std::string swiftDescription(float value);

struct NumberStyle {
    int minimumFractionDigits = 0;
    int maximumFractionDigits = 0;
    bool usesGroupingSeparator = true;
};

/// A decimal number in `locale` (grouping and decimal separators), rounded half to even to the style's
/// fraction digits: 1234567.891 → "1,234,568" in en_US with the default style.
std::string formatDecimal(double value, const NumberStyle& style = {}, const Locale& locale = Locale::current());
/// An integer with the locale's grouping separators: 1234567 → "1,234,567" in en_US.
std::string formatInteger(std::int64_t value, const Locale& locale = Locale::current());

}  // namespace foundation::text

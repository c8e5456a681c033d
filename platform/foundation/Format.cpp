/*
 * Expands printf-style patterns over typed arguments, and writes numbers in Swift's notation or a
 * locale's. formatArgs parses a directive itself, checks the argument's kind, then rebuilds the
 * directive with a length modifier matching the C type it hands to snprintf, so a caller's own "l"
 * or "z" does not reach snprintf. describe takes the shortest digits from std::to_chars and places
 * the decimal point or exponent by hand. The locale functions go through ICU and fall back to
 * plain text when it reports failure. No state is kept between calls.
 */
#include "foundation/Format.h"

#include <unicode/numberformatter.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "core/Misuse.h"
#include "foundation/Text.h"

namespace foundation::text {

namespace {

// The directive must already carry the length modifier that suits T, because snprintf cannot check
// it. A stack buffer is tried first. snprintf returns the length without the terminator, so 127
// characters still fit in it and 128 take the second, heap-backed pass.
template <class T>
void appendPrintf(std::string& out, const std::string& directive, T value) {
    char small[128];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::snprintf(small, sizeof small, directive.c_str(), value);
    if (n < 0) return;
    if (static_cast<std::size_t>(n) < sizeof small) {
        out.append(small, static_cast<std::size_t>(n));
        return;
    }
    // The extra byte is for the terminator that snprintf writes; the append below leaves it out.
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), directive.c_str(), value);
#pragma GCC diagnostic pop
    out.append(big.data(), static_cast<std::size_t>(n));
}

bool fitsInt32(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

// Scans the pattern once from left to right, and i ends up past the whole directive before its
// argument is looked at. That is why a conversion that fails can simply continue with the text
// after it.
std::string formatArgs(std::string_view pattern, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    // Moves on only for directives without a position, so "%2$@ %@" takes the second argument and
    // then the first.
    std::size_t nextArg = 0;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        const std::size_t directiveStart = i;
        ++i;
        if (i < pattern.size() && pattern[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Positional argument "n$".
        std::optional<std::size_t> position;
        {
            // Looks ahead with j and moves i only when the digits are nonzero and end in '$'. In
            // "%5s" the 5 is therefore read again below as the width, while "%2$@" gives index 1.
            std::size_t j = i;
            std::size_t n = 0;
            while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9')
                n = n * 10 + static_cast<std::size_t>(pattern[j++] - '0');
            if (j > i && j < pattern.size() && pattern[j] == '$' && n > 0) {
                position = n - 1;
                i = j + 1;
            }
        }
        std::string directive = "%";
        while (i < pattern.size() && std::string_view("-+ #0'").find(pattern[i]) != std::string_view::npos)
            directive += pattern[i++];
        while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') directive += pattern[i++];
        if (i < pattern.size() && pattern[i] == '.') {
            directive += pattern[i++];
            while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') directive += pattern[i++];
        }
        // Kept apart from the directive because just "hh" and "h" change which bits are printed.
        // Other modifiers are dropped, and the cases below append the one that fits the value
        // actually passed.
        std::string length;
        while (i < pattern.size() && std::string_view("hlqLzjt").find(pattern[i]) != std::string_view::npos)
            length += pattern[i++];
        // Reached by a pattern such as "50%" or "%02", which ends before its conversion character.
        // The text built so far is still returned.
        if (i >= pattern.size()) {
            core::misuse("format: incomplete conversion at the end of \"" + std::string(pattern) + "\"");
            break;
        }
        const char conversion = pattern[i++];
        const std::string whole(pattern.substr(directiveStart, i - directiveStart));
        const std::size_t index = position.value_or(nextArg);
        if (!position) ++nextArg;
        if (index >= args.size()) {
            core::misuse("format: too few arguments for \"" + whole + "\" in \"" + std::string(pattern) + "\"");
            continue;
        }
        const FormatArg& arg = args[index];
        const bool isInteger =
            arg.kind() == FormatArg::Kind::signedInteger || arg.kind() == FormatArg::Kind::unsignedInteger;
        // An unsigned argument keeps its 64 bits here, so one above INT64_MAX turns negative and
        // the cases below have to look at the kind again. For floating or text arguments this is
        // just the zero default, and isInteger keeps it from being used.
        const std::int64_t asSigned = arg.kind() == FormatArg::Kind::signedInteger
                                          ? arg.signedValue()
                                          : static_cast<std::int64_t>(arg.unsignedValue());
        switch (conversion) {
            case 'd':
            case 'i': {
                if (!isInteger) break;
                // The cast keeps the low byte and reads it as signed, so "%hhd" of 255 prints -1.
                if (length == "hh") {
                    appendPrintf(out, directive + "hhd", static_cast<signed char>(asSigned));
                } else if (length == "h") {
                    appendPrintf(out, directive + "hd", static_cast<short>(asSigned));
                } else if (length.empty() && fitsInt32(asSigned) &&
                           !(arg.kind() == FormatArg::Kind::unsignedInteger && arg.unsignedValue() > INT64_MAX)) {
                    appendPrintf(out, directive + "d", static_cast<int>(asSigned));
                } else if (arg.kind() == FormatArg::Kind::unsignedInteger && arg.unsignedValue() > INT64_MAX &&
                           length.empty()) {
                    // UINT64_MAX seen as signed is -1, which would pass fitsInt32 and print as
                    // "-1". The kind test above sends it here instead, giving
                    // "18446744073709551615".
                    appendPrintf(out, directive + "llu", static_cast<unsigned long long>(arg.unsignedValue()));
                } else {
                    appendPrintf(out, directive + "lld", static_cast<long long>(asSigned));
                }
                continue;
            }
            case 'u':
            case 'o':
            case 'x':
            case 'X': {
                if (!isInteger) break;
                // Negative values become large 64-bit patterns, so testing bits alone would print
                // -1 with sixteen F digits under "%X". fitsInt32 catches that case and yields
                // eight. 3000000000 fails fitsInt32 but passes the UINT32_MAX test, and 5000000000
                // fails both and is written through "ll".
                const auto bits = static_cast<std::uint64_t>(asSigned);
                if (length == "hh") {
                    appendPrintf(out, directive + "hh" + conversion, static_cast<unsigned char>(bits));
                } else if (length == "h") {
                    appendPrintf(out, directive + "h" + conversion, static_cast<unsigned short>(bits));
                } else if (length.empty() && (fitsInt32(asSigned) || bits <= UINT32_MAX)) {
                    appendPrintf(out, directive + conversion, static_cast<unsigned int>(bits));
                } else {
                    appendPrintf(out, directive + "ll" + conversion, static_cast<unsigned long long>(bits));
                }
                continue;
            }
            // The clamp works on 64 bits before narrowing to char32_t; otherwise 0x100000041 would
            // lose its top bits and come out as "A". Flags, width and precision have no effect on
            // this conversion.
            case 'c': {
                if (!isInteger) break;
                // Beyond Unicode (a negative value too) is U+FFFD, as is a surrogate.
                appendUtf8(out, static_cast<char32_t>(
                                    std::min<std::uint64_t>(static_cast<std::uint64_t>(asSigned), 0x110000)));
                continue;
            }
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
            case 'a':
            case 'A': {
                // Integers are accepted and converted, so "%.1f" of 7 gives "7.0". The length is
                // not passed on, which keeps "%Lf" from making snprintf expect a long double.
                double value = 0;
                if (arg.kind() == FormatArg::Kind::floating) {
                    value = arg.floatingValue();
                } else if (arg.kind() == FormatArg::Kind::signedInteger) {
                    value = static_cast<double>(arg.signedValue());
                } else if (arg.kind() == FormatArg::Kind::unsignedInteger) {
                    value = static_cast<double>(arg.unsignedValue());
                } else {
                    break;
                }
                appendPrintf(out, directive + conversion, value);
                continue;
            }
            case 's':
            case '@': {
                if (arg.kind() != FormatArg::Kind::text) break;
                // A plain "%s" or "%@" copies the view as it is, embedded NULs included. With
                // flags, width or precision the text needs a terminated copy for snprintf, which
                // stops at the first NUL and counts width and precision in bytes, not characters.
                if (directive == "%") {
                    out += arg.textValue();
                } else {
                    const std::string text(arg.textValue());
                    appendPrintf(out, directive + "s", text.c_str());
                }
                continue;
            }
            default:
                // The argument count was checked first, so an unknown conversion with no argument
                // left is reported as too few arguments instead.
                core::misuse("format: unsupported conversion \"" + whole + "\" in \"" + std::string(pattern) + "\"");
                continue;
        }
        // Reached only when a case breaks out of the switch because the argument's kind is wrong;
        // the other paths continue the loop. The number is counted from one, as in "n$".
        core::misuse("format: argument " + std::to_string(index + 1) + " does not suit \"" + whole + "\" in \"" +
                     std::string(pattern) + "\"");
    }
    return out;
}

namespace {

// Shortest round-trip digits and decimal exponent: value = 0.d1d2d3... × 10^(exponent + 1), i.e. d1.d2d3 × 10^e.
template <class T>
std::string describe(T value, T integerLimit) {
    // to_chars writes NaN and infinity without an exponent, so they must leave before the stoi
    // call below.
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
    char buffer[64];
    // T selects the to_chars overload, so a float gets the digits that are shortest for a float.
    // 64 bytes are ample: "-1.7976931348623157e+308" takes 24.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t ePos = text.find('e');
    std::string_view mantissa = text.substr(0, ePos);
    const int exponent = std::stoi(std::string(text.substr(ePos + 1)));
    std::string sign;
    if (!mantissa.empty() && mantissa[0] == '-') {
        sign = "-";
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (char ch : mantissa) {
        if (ch != '.') digits += ch;
    }
    // The upper bound tests the value, not the exponent: 9007199254740992 and 9007199254740994
    // both have exponent 15, yet only the second is written with one. Below, 0.0001 has exponent
    // -4 and stays plain, while 0.00001 becomes "1e-05".
    if (exponent < -4 || std::fabs(value) > integerLimit) {
        std::string out = sign;
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1, std::string::npos);
        }
        char exp[16];
        std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out + exp;
    }
    std::string out = sign;
    // For 0.00012 the digits are "12" and the exponent is -4, so three zeros go between "0." and
    // the digits.
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
    // For 30 the digits are "3" and the exponent is 1, so two integer digits are needed: one zero
    // is added, then ".0". 123456789.125 has nine integer digits and takes the split below.
    if (digits.size() <= integerDigits) {
        out += digits;
        out.append(integerDigits - digits.size(), '0');
        return out + ".0";
    }
    out.append(digits, 0, integerDigits);
    out += '.';
    out.append(digits, integerDigits, std::string::npos);
    return out;
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

// Up to 2^53 every whole number has an exact double, so the plain form shows no made-up digits;
// 2^24 plays the same part for float.
std::string swiftDescription(double value) {
    return describe(value, 9007199254740992.0);
}

std::string swiftDescription(float value) {
    return describe(value, 16777216.0f);
}

std::string formatDecimal(double value, const NumberStyle& style, const Locale& locale) {
    using namespace icu::number;
    // Clamping gives ICU an ordered, non-negative range. A minimum of 2 with the default maximum
    // of 0 therefore means exactly two fraction digits.
    const int minimum = std::max(0, style.minimumFractionDigits);
    const int maximum = std::max(minimum, style.maximumFractionDigits);
    UErrorCode status = U_ZERO_ERROR;
    const auto formatter = NumberFormatter::withLocale(icu::Locale(locale.identifier().c_str()))
                               .precision(Precision::minMaxFraction(minimum, maximum))
                               .roundingMode(UNUM_ROUND_HALFEVEN)
                               .grouping(style.usesGroupingSeparator ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF);
    // Both ICU calls share one status, and ICU functions do nothing once it holds a failure, so a
    // single check after toString covers them.
    const auto formatted = formatter.formatDouble(value, status);
    const auto text = formatted.toString(status);
    // The fallback ignores the style: the number is neither rounded nor grouped.
    if (U_FAILURE(status)) return swiftDescription(value);
    return toUtf8(text);
}

std::string formatInteger(std::int64_t value, const Locale& locale) {
    using namespace icu::number;
    UErrorCode status = U_ZERO_ERROR;
    const auto formatted =
        NumberFormatter::withLocale(icu::Locale(locale.identifier().c_str())).formatInt(value, status);
    const auto text = formatted.toString(status);
    if (U_FAILURE(status)) return std::to_string(value);
    return toUtf8(text);
}

}  // namespace foundation::text

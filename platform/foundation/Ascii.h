#pragma once
// ASCII character tests for the parsers of fixed formats (dates, UUIDs, percent escapes), which take no other
// digits than these whatever the locale.

namespace foundation::ascii {

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

/// The value of a hexadecimal digit of either case; -1 for any other character.
constexpr int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace foundation::ascii

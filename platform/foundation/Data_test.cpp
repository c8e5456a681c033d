/*
 * Checks the UTF-8 validator and both base64 directions against tables of known inputs, plus round
 * trips. The tables hold valid forms next to near misses, and the loops stream the case into the
 * failure message so that a failing row can be found.
 */
#include "foundation/Data.h"

#include <gtest/gtest.h>

#include <string>

namespace foundation {
namespace {

struct Utf8Case {
    const char* name;
    // A std::string rather than a C string, so that a case can hold a NUL byte when built with an
    // explicit length.
    std::string bytes;
    bool valid;
};

TEST(DataUtf8, ValidatesByteSequences) {
    const Utf8Case cases[] = {
        {"empty", "", true},
        {"ascii", "hello", true},
        {"nul is a character", std::string("a\0b", 3), true},
        {"two bytes", "\xC3\xA9", true},
        {"three bytes", "\xE2\x80\x99", true},
        {"four bytes", "\xF0\x9F\x8E\xAC", true},
        {"last code point", "\xF4\x8F\xBF\xBF", true},
        {"last before surrogates", "\xED\x9F\xBF", true},
        {"first after surrogates", "\xEE\x80\x80", true},
        {"lone continuation", "\x80", false},
        {"overlong two bytes C0", "\xC0\xAF", false},
        {"overlong two bytes C1", "\xC1\xBF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"overlong four bytes", "\xF0\x80\x80\xAF", false},
        {"surrogate high", "\xED\xA0\x80", false},
        {"surrogate low", "\xED\xBF\xBF", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lead F5", "\xF5\x80\x80\x80", false},
        {"byte FF", "\xFF", false},
        {"truncated at end", "ab\xE2\x80", false},
        {"truncated before ascii", "\xE2\x80z", false},
        {"continuation missing in four", "\xF0\x9F\x8E", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.name;
        // The same bytes go through textFromData, which has to agree with the validator and, when
        // it returns text, leave the bytes unchanged.
        const auto text = textFromData(Data(c.bytes.begin(), c.bytes.end()));
        EXPECT_EQ(text.has_value(), c.valid) << c.name;
        if (text) {
            EXPECT_EQ(*text, c.bytes) << c.name;
        }
    }
}

TEST(DataUtf8, TextRoundTripsThroughBytes) {
    const std::string text = "Caf\xC3\xA9 \xF0\x9F\x8E\xAC";
    // Sizes are compared in bytes, not characters: the accented letter takes two and the last
    // symbol four.
    const Data bytes = dataFromText(text);
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(textFromData(bytes), text);
}

TEST(DataBase64, EncodesAndDecodesKnownVectors) {
    // RFC 4648 test vectors plus bytes that use "+" and "/".
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xFB\xFF\xBF", 3), "+/+/"},
        {std::string("\0\0\0", 3), "AAAA"},
    };
    for (const auto& [plain, encoded] : cases) {
        const Data bytes(plain.begin(), plain.end());
        EXPECT_EQ(base64Encode(bytes), encoded) << encoded;
        const auto decoded = base64Decode(encoded);
        // Stops the test here on failure, because the next line dereferences the optional.
        ASSERT_TRUE(decoded.has_value()) << encoded;
        EXPECT_EQ(*decoded, bytes) << encoded;
    }
}

TEST(DataBase64, RoundTripsEveryByteValue) {
    Data all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
    // Three consecutive lengths cover each remainder modulo 3: 254 leaves 2, 255 leaves 0 and 256
    // leaves 1, so both padded endings and the unpadded one are exercised.
    for (std::size_t length : {std::size_t{254}, std::size_t{255}, std::size_t{256}}) {
        const Data bytes(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(length));
        // Compares an optional with a plain value, so a refused decode counts as unequal and fails
        // the test.
        EXPECT_EQ(base64Decode(base64Encode(bytes)), bytes) << length;
    }
}

TEST(DataBase64, RefusesMalformedText) {
    // The entries of 2, 3 and 5 characters stop at the length check. The others have 4 or 8
    // characters, so they reach the checks made on single characters.
    const char* cases[] = {
        "Zg",      // length not a multiple of 4
        "Zg=",     // same, with partial padding
        "Zm9v\n",  // whitespace
        "Zm 9",    // space
        "Zm9-",    // URL-safe alphabet is not standard base64
        "Zm9_",
        "Z===",  // too much padding
        "====",
        "Zg==Zg==",  // padding before the end
        "Zm=v",      // data after padding
        "Zm9\xC3",   // non-ASCII
    };
    for (const char* text : cases) EXPECT_FALSE(base64Decode(text).has_value()) << text;
}

}  // namespace
}  // namespace foundation

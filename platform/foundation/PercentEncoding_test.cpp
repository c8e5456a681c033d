/*
 * Runs one sample string through every character set and back, then feeds the decoder a table of
 * well-formed and malformed escapes. The table checks add the set's number or the input text to a
 * failure message, which identifies the row.
 */
#include "foundation/PercentEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace foundation {
namespace {

TEST(PercentEncode, EachSetLeavesExactlyItsCharacters) {
    // Every printable ASCII character plus a space and a non-ASCII letter, through each set.
    const std::string all = " !\"#$%&'()*+,-./09:;<=>?@AZ[\\]^_`az{|}~\xC3\xA9";
    // The last four rows differ in few places. "&" becomes %26 for QueryName and QueryValue but
    // stays literal for Query and Host, and of these four only QueryName turns "=" into %3D.
    const std::pair<PercentEncodeSet, const char*> cases[] = {
        {PercentEncodeSet::Unreserved,
         "%20%21%22%23%24%25%26%27%28%29%2A%2B%2C-.%2F09%3A%3B%3C%3D%3E%3F%40AZ%5B%5C%5D%5E_%60az%7B%7C%7D~%C3%A9"},
        {PercentEncodeSet::PathSegment,
         "%20!%22%23$%25&'()*+,-.%2F09:;%3C=%3E%3F@AZ%5B%5C%5D%5E_%60az%7B%7C%7D~%C3%A9"},
        {PercentEncodeSet::Path, "%20!%22%23$%25&'()*+,-./09:;%3C=%3E%3F@AZ%5B%5C%5D%5E_%60az%7B%7C%7D~%C3%A9"},
        {PercentEncodeSet::QueryName, "%20!%22%23$%25%26'()*+,-./09:;%3C%3D%3E?@AZ%5B%5C%5D%5E_%60az%7B%7C%7D~%C3%A9"},
        {PercentEncodeSet::QueryValue, "%20!%22%23$%25%26'()*+,-./09:;%3C=%3E?@AZ%5B%5C%5D%5E_%60az%7B%7C%7D~%C3%A9"},
        {PercentEncodeSet::Query, "%20!%22%23$%25&'()*+,-./09:;%3C=%3E?@AZ%5B%5C%5D%5E_%60az%7B%7C%7D~%C3%A9"},
        {PercentEncodeSet::Host, "%20!%22%23$%25&'()*+,-.%2F09%3A;%3C=%3E%3F%40AZ%5B%5C%5D%5E_%60az%7B%7C%7D~%C3%A9"},
    };
    for (const auto& [set, expected] : cases) {
        const std::string encoded = percentEncode(all, set);
        EXPECT_EQ(encoded, expected) << static_cast<int>(set);
        // Decoding needs no set: "%" itself is escaped as %25 in each row, so the original text
        // can be recovered from any of them.
        EXPECT_EQ(percentDecode(encoded), all) << static_cast<int>(set);
    }
    EXPECT_EQ(percentEncode("", PercentEncodeSet::Unreserved), "");
    // The explicit length 3 keeps the embedded NUL; without it the string would end after "a".
    EXPECT_EQ(percentEncode(std::string("a\0b", 3), PercentEncodeSet::Unreserved), "a%00b");
}

TEST(PercentDecode, DecodesEscapesAndRefusesMalformedOnes) {
    // An expected empty string and std::nullopt are different outcomes: empty input decodes
    // successfully to empty text.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"a+b", "a+b"},  // "+" is not a space here
        {"%20%2f%2F", " //"},
        {"caf%C3%A9", "caf\xC3\xA9"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"%25", "%"},
        {"%252F", "%2F"},  // decoded once only
        {"%", std::nullopt},
        {"abc%", std::nullopt},
        {"%2", std::nullopt},
        {"%G0", std::nullopt},
        {"%0G", std::nullopt},
        {"%%41", std::nullopt},
        {"%C3", std::nullopt},        // a truncated UTF-8 sequence
        {"%FF", std::nullopt},        // not UTF-8
        {"%C0%AF", std::nullopt},     // overlong
        {"%ED%A0%80", std::nullopt},  // surrogate
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(percentDecode(text), expected) << text;
}

}  // namespace
}  // namespace foundation

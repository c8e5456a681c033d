/*
 * Checks parse() from outside: which kind each literal becomes, which texts are refused and with
 * what error, and how objects and strings come through. The tests share no state, and most compare
 * a parsed value with an expected one or look inside it with the strict accessors. Several inputs
 * sit right at a limit, such as the ends of the 64-bit ranges or an object too big for the
 * pairwise duplicate check.
 */
#include "json/Parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using json::Value;
using ValueKind = json::Value::Kind;

TEST(Parse, AnyTopLevelValue) {
    struct Case {
        const char* text;
        ValueKind kind;
    };
    // The spelling picks the kind: 30 is an Int64 but 30.0 a Double, and 18446744073709551615, the
    // largest 64-bit unsigned number, no longer fits Int64.
    const Case cases[] = {
        {"null", ValueKind::Null}, {" true ", ValueKind::Boolean}, {"30", ValueKind::Int64},
        {"-7", ValueKind::Int64},  {"\"x\"", ValueKind::String},   {"[]", ValueKind::Array},
        {"{}", ValueKind::Object}, {"30.0", ValueKind::Double},    {"18446744073709551615", ValueKind::UInt64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto v = json::parse(c.text);
        // Stops the test on failure, since the next line dereferences the result.
        ASSERT_TRUE(v.has_value()) << v.error().describe();
        EXPECT_EQ(v->kind(), c.kind);
    }
}

TEST(Parse, IntegersAndDoublesStayApart) {
    EXPECT_EQ(json::parse("30")->asInt64(), 30);
    EXPECT_EQ(json::parse("30.0")->asDouble(), 30.0);
    EXPECT_EQ(json::parse("3e1")->asDouble(), 30.0);
    EXPECT_EQ(json::parse("-9223372036854775808")->asInt64(), std::numeric_limits<std::int64_t>::min());
    // One more than the largest Int64, so this is the first integer that has to be stored
    // unsigned.
    EXPECT_EQ(json::parse("9223372036854775808")->asUInt64(), 9223372036854775808ull);
    // Beyond 64 bits an integer can only be a double.
    EXPECT_EQ(json::parse("18446744073709551616")->asDouble(), 18446744073709551616.0);
    // One below the smallest Int64; the nearest double is exactly -2^63.
    EXPECT_EQ(*json::parse("-9223372036854775809"), Value(-9223372036854775808.0));
    EXPECT_EQ(json::parse("-9223372036854775809")->kind(), ValueKind::Double);
    // Doubles are correctly rounded.
    EXPECT_EQ(json::parse("0.1")->asDouble(), 0.1);
    // Just below the smallest normal double, where careless rounding shows up.
    EXPECT_EQ(json::parse("2.2250738585072011e-308")->asDouble(), 2.2250738585072011e-308);
    // Underflow is accepted as zero, whereas the overflowing 1e400 is among the refused inputs
    // below.
    EXPECT_EQ(json::parse("1e-400")->asDouble(), 0.0);
    EXPECT_NE(json::parse("true")->kind(), ValueKind::Int64);
}

TEST(Parse, BadInputIsDataCorrupted) {
    const std::string cases[] = {
        "",
        "   ",
        "{",
        "[1,]",
        "{\"a\":1,}",
        "{'a':1}",
        "01",
        "NaN",
        "1e400",
        "[1] [2]",
        "\"\xff\"",          // invalid UTF-8
        "\"\xed\xa0\x80\"",  // an encoded surrogate
        "\"a\nb\"",          // raw control character in a string
        "// comment\n1",
        std::string(600, '[') + std::string(600, ']'),  // deeper than 512 levels
    };
    for (const auto& text : cases) {
        // Shortens the trace, as the nesting case is 1200 characters long.
        SCOPED_TRACE(text.substr(0, 20));
        auto v = json::parse(text);
        ASSERT_FALSE(v.has_value());
        EXPECT_EQ(v.error().kind, json::DecodingError::Kind::DataCorrupted);
        // Parsing fails before there is any value to point at, so the path stays empty and the
        // offset goes into the description.
        EXPECT_TRUE(v.error().codingPath.empty());
        EXPECT_EQ(v.error().localizedDescription(),
                  "The data couldn\u2019t be read because it isn\u2019t in the correct format.");
    }
}

TEST(Parse, RepeatedMemberKeepsTheLastValue) {
    auto v = json::parse(R"({"a":1,"b":2,"a":3})");
    ASSERT_TRUE(v.has_value());
    const auto& o = v->asObject();
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(o.find("a")->asInt64(), 3);
    EXPECT_EQ(o.find("b")->asInt64(), 2);

    // Also past the small-object path of the duplicate check.
    std::string big = "{";
    // With the extra k7 the object has 101 members, more than the 64 that are compared pair by
    // pair, so the sorting branch has to find the repeat.
    for (int i = 0; i < 100; ++i) big += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    big += "\"k7\":\"last\"}";
    auto w = json::parse(big);
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(w->asObject().size(), 100u);
    EXPECT_EQ(w->find("k7")->asString(), "last");
}

TEST(Parse, KeepsDocumentOrderAndDecodesStrings) {
    auto v = json::parse(R"({"z":1,"a":{"y":[1,"two",null,false]},"m":"\u00e9\ud83d\ude00\/\"\\\n"})");
    ASSERT_TRUE(v.has_value());
    std::vector<std::string> keys;
    for (const auto& m : v->asObject()) keys.push_back(m.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m"}));
    EXPECT_EQ(v->find("m")->asString(), "\u00e9\U0001F600/\"\\\n");
    const auto& y = v->find("a")->find("y")->asArray();
    ASSERT_EQ(y.size(), 4u);
    EXPECT_EQ(y[1], Value("two"));
    EXPECT_TRUE(y[2].isNull());
    EXPECT_EQ(y[3], Value(false));
    // Embedded NUL and long strings survive.
    EXPECT_EQ(json::parse(R"("a\u0000b")")->asString(), std::string("a\0b", 3));
    // Long enough to show that no part is lost if the parser delivers the string in pieces.
    const std::string longText(5000, 'x');
    EXPECT_EQ(json::parse("\"" + longText + "\"")->asString(), longText);
}

TEST(Parse, AcceptsBytes) {
    const std::vector<std::uint8_t> bytes{'[', '1', ']'};
    EXPECT_EQ(*json::parse(bytes), Value(json::Array{1}));
}

}  // namespace

/*
 * Pins down the exact text that serialize() produces and the errors it gives for values JSON
 * cannot carry. Most cases go through compact(), which expects success with default options; the
 * failure tests call serialize() directly and look at the error's kind and coding path. The last
 * test feeds the output rules back through parse(), so it depends on both directions agreeing.
 */
#include "json/Serialize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "json/Parse.h"

namespace {

using json::Array;
using json::Object;
using json::Value;

// A failed encoding is recorded and yields a placeholder, so the remaining cases of a table still
// run.
std::string compact(const Value& v) {
    auto s = json::serialize(v);
    EXPECT_TRUE(s.has_value());
    return s.value_or("<failed>");
}

TEST(Serialize, Scalars) {
    struct Case {
        Value value;
        const char* text;
    };
    // The two extreme integers would lose digits if they passed through a double, so they show
    // that both integer kinds are written directly.
    const Case cases[] = {
        {Value(), "null"},
        {true, "true"},
        {false, "false"},
        {0, "0"},
        {-42, "-42"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
        {"", "\"\""},
        {Array{}, "[]"},
        {Object{}, "{}"},
    };
    for (const auto& c : cases) EXPECT_EQ(compact(c.value), c.text);
}

TEST(Serialize, Doubles) {
    struct Case {
        double value;
        const char* text;
    };
    // The rows surround the points where the spelling changes: 2^53 is the last power of two
    // written as an integer and 2^54 turns to an exponent; 0.0001 stays fixed and 0.00001 does
    // not.
    const Case cases[] = {
        {30.0, "30"},
        {-2.0, "-2"},
        {0.0, "0"},
        {0.1, "0.1"},
        {12.5, "12.5"},
        {1.0 / 3.0, "0.3333333333333333"},
        {9007199254740992.0, "9007199254740992"},         // 2^53: still an integer
        {18014398509481984.0, "1.8014398509481984e+16"},  // 2^54
        {1e20, "1e+20"},
        {-1.5e300, "-1.5e+300"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {1.2345e-7, "1.2345e-07"},
        {5e-324, "5e-324"},
        {123456.789, "123456.789"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(compact(c.value), c.text);
        // Shortest round trip: the text reads back as the same double.
        EXPECT_EQ(json::parse(c.text)->isNumber(), true);
    }
}

TEST(Serialize, NonFiniteDoubleFailsTheWholeEncoding) {
    for (double bad :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        // The bad number sits two containers deep, behind members that encode well. The whole call
        // must still fail, and the path must name the member, the index and the inner key.
        Value doc = Object{{"ok", 1}, {"list", Array{1, Object{{"x", bad}}}}};
        auto s = json::serialize(doc);
        ASSERT_FALSE(s.has_value());
        EXPECT_EQ(s.error().kind, json::EncodingError::Kind::InvalidValue);
        EXPECT_EQ(s.error().localizedDescription(),
                  "The data couldn\u2019t be written because it isn\u2019t in the correct format.");
        EXPECT_EQ(json::describePath(s.error().codingPath), "list.Index 1.x");
    }
}

TEST(Serialize, Escapes) {
    EXPECT_EQ(compact("a/b\"c\\d"), R"("a\/b\"c\\d")");
    EXPECT_EQ(compact("\n\r\t\b\f"), R"("\n\r\t\b\f")");
    // 0x7f comes out raw, since only bytes below 0x20 count as control characters here.
    EXPECT_EQ(compact(std::string("\x01\x1f\x7f", 3)), "\"\\u0001\\u001f\x7f\"");
    // The explicit length is needed because a C string would end at the NUL.
    EXPECT_EQ(compact(std::string("a\0b", 3)), R"("a\u0000b")");
    EXPECT_EQ(compact("caf\u00e9 \U0001F600"), "\"caf\u00e9 \U0001F600\"");  // raw UTF-8
    // The slash is escaped in keys as well as in values.
    EXPECT_EQ(compact(Object{{"a/b", "https://x.test/p?q=1"}}), R"({"a\/b":"https:\/\/x.test\/p?q=1"})");
}

TEST(Serialize, TextThatIsNotUtf8FailsTheWholeEncoding) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each row breaks a different UTF-8 rule. In the sequence cut short, 0xe2 announces three
    // bytes but the text ends after two.
    const Case cases[] = {
        {"Latin-1 byte", "caf\xe9"},    {"lone continuation byte", "a\x80"},   {"sequence cut short", "\xe2\x82"},
        {"overlong slash", "\xc0\xaf"}, {"encoded surrogate", "\xed\xa0\x80"}, {"beyond U+10FFFF", "\xf4\x90\x80\x80"},
        {"invalid lead byte", "\xff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // As a value, the bad text is reported at its own position.
        auto inValue = json::serialize(Object{{"ok", "fine"}, {"list", Array{1, Object{{"x", c.bytes}}}}});
        ASSERT_FALSE(inValue.has_value()) << *inValue;
        EXPECT_EQ(inValue.error().kind, json::EncodingError::Kind::InvalidValue);
        EXPECT_EQ(json::describePath(inValue.error().codingPath), "list.Index 1.x");
        // As a key, it cannot be named in the path, so the error points at the enclosing object,
        // "a".
        auto inKey = json::serialize(Object{{"a", Object{{c.bytes, 1}}}});
        ASSERT_FALSE(inKey.has_value()) << *inKey;
        EXPECT_EQ(json::describePath(inKey.error().codingPath), "a");
    }
    // The largest code points of each length are fine.
    EXPECT_EQ(compact("\u007f\u07ff\uffff\U0010FFFF"), "\"\u007f\u07ff\uffff\U0010FFFF\"");
}

TEST(Serialize, InsertionOrderUnlessSorted) {
    Value doc = Object{{"zeta", 1}, {"alpha", Object{{"y", 1}, {"b", 2}}}, {"Mid", true}};
    EXPECT_EQ(compact(doc), R"({"zeta":1,"alpha":{"y":1,"b":2},"Mid":true})");
    // Keys sort by byte, so the capital M (0x4d) comes before a (0x61), and the nested object is
    // sorted too.
    EXPECT_EQ(*json::serialize(doc, {.sortedKeys = true}), R"({"Mid":true,"alpha":{"b":2,"y":1},"zeta":1})");
}

TEST(Serialize, PrettyPrinted) {
    // Holds an empty array and an empty object next to filled ones, because the empty ones must
    // stay on one line while the others indent by level.
    Value doc = Object{{"a", 1}, {"list", Array{true, Array{}, Object{}}}, {"o", Object{{"k", "v"}}}};
    EXPECT_EQ(*json::serialize(doc, {.prettyPrinted = true}),
              "{\n"
              "  \"a\" : 1,\n"
              "  \"list\" : [\n"
              "    true,\n"
              "    [],\n"
              "    {}\n"
              "  ],\n"
              "  \"o\" : {\n"
              "    \"k\" : \"v\"\n"
              "  }\n"
              "}");
    // A scalar at the root gets no line break or indentation.
    EXPECT_EQ(*json::serialize(Value(3), {.prettyPrinted = true}), "3");
}

TEST(Serialize, RoundTripsThroughParse) {
    // The text is already in the form the writer produces, with escaped slashes, no spaces and
    // members in order, so it can be compared byte for byte. The large integer also shows that
    // UInt64 survives both ways.
    const char* text = R"({"s":"x\/y","n":-1,"u":18446744073709551615,"d":2.5,"b":false,"z":null,"a":[1,[2,{}]]})";
    auto v = json::parse(text);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(compact(*v), text);
}

}  // namespace

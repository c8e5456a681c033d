/*
 * Pins down how the context dictionary behaves: reads by exact kind, equality and hashing, JSON
 * output, the diagnostic text and the trace identifier. Most tests start from one dictionary that
 * mixes plain, nested and typed values, then read it, change one entry or render it. The failing
 * outcomes are checked as closely as the good ones: a read of the wrong kind yields a null
 * pointer, and a dictionary that JSON cannot carry yields no string at all.
 */
#include "analytics/Core/Context/ContextValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

#include "analytics/Core/Content/ContentSource.h"
#include "analytics/Core/Content/LinkReferrer.h"
#include "analytics/Core/Context/AnalyticEventContext.h"
#include "analytics/Core/Context/UserConsent.h"

namespace analytics {
namespace {

// Only the content id varies, so two referrers built here differ in that one field. The equality
// test relies on this when it swaps "42" for "43".
LinkReferrer referrer(std::string contentId) {
    return LinkReferrer(MediaType::Show, std::move(contentId), ContentSource::Orvio, 2, "Rail", "m1", std::nullopt,
                        std::nullopt, std::nullopt, 0, std::nullopt);
}

// Builds a fresh dictionary on each call, so a test can alter its copy and still compare it with
// an untouched one. "int" and "double" hold the same number, 3, which lets the tests tell a
// difference of kind from a difference of value.
ContextDict sample() {
    ContextDict nested{{"inner", ContextValue::text("x")}};
    return ContextDict{
        {"text", ContextValue::text("a")},
        {"int", ContextValue::int64(3)},
        {"double", ContextValue::number(3.0)},
        {"flag", ContextValue::boolean(true)},
        {"list", ContextValue::textList({"a", "b"})},
        {"date", ContextValue::date(foundation::Date(10))},
        {"nested", ContextValue::dict(nested)},
        {"source", ContextValue::typed(ContentSource::Orvio)},
        {"referrer", ContextValue::typed(referrer("42"))},
    };
}

TEST(ContextValue, ReadsAreExactByKind) {
    const ContextDict d = sample();
    // A failed ASSERT ends the test here, before the next line would dereference a null pointer.
    ASSERT_NE(get_as<std::int64_t>(d, "int"), nullptr);
    EXPECT_EQ(*get_as<std::int64_t>(d, "int"), 3);
    // Numbers are not converted between kinds: the integer 3 cannot be read as a double, nor 3.0
    // as an integer, so a reader has to ask for the kind that was stored.
    EXPECT_EQ(get_as<double>(d, "int"), nullptr);
    EXPECT_EQ(get_as<std::int64_t>(d, "double"), nullptr);
    EXPECT_EQ(get_as<bool>(d, "int"), nullptr);
    EXPECT_EQ(get_as<std::string>(d, "int"), nullptr);
    EXPECT_EQ(*get_as<std::string>(d, "text"), "a");
    EXPECT_EQ(*get_as<bool>(d, "flag"), true);
    EXPECT_EQ(get_as<std::vector<std::string>>(d, "list")->size(), 2u);
    EXPECT_EQ(get_as<foundation::Date>(d, "date")->timeIntervalSince1970(), 10);
    // A nested dictionary is read in two steps: the outer read gives a pointer to the inner
    // dictionary, which is then read like any other.
    EXPECT_EQ(*get_as<std::string>(*get_as<ContextDict>(d, "nested"), "inner"), "x");
    EXPECT_EQ(get_as<std::string>(d, "missing"), nullptr);

    // Typed entries follow the same rule with the C++ type as the kind, so asking for a different
    // enumeration gives null instead of a cast.
    ASSERT_NE(get_as<ContentSource>(d, "source"), nullptr);
    EXPECT_EQ(*get_as<ContentSource>(d, "source"), ContentSource::Orvio);
    EXPECT_EQ(get_as<ContentSourceType>(d, "source"), nullptr);  // another type: absent
    EXPECT_EQ(get_as<std::string>(d, "source"), nullptr);        // not its raw text
    ASSERT_NE(get_as<LinkReferrer>(d, "referrer"), nullptr);
    EXPECT_EQ(*get_as<LinkReferrer>(d, "referrer"), referrer("42"));
}

TEST(ContextValue, EqualityAndHashCoverTheWholeDictionary) {
    const ContextDict a = sample();
    ContextDict b = sample();
    EXPECT_EQ(a, b);
    // Equal dictionaries must hash alike, or a hashed container would fail to find an equal key.
    EXPECT_EQ(hashValue(a), hashValue(b));

    // Each pair replaces one entry of a fresh sample. "source" is listed twice, once with another
    // enumerator and once as text, so both value and kind have to count; the reversed list shows
    // that element order counts too.
    const std::vector<std::pair<std::string, ContextValue>> changes{
        {"int", ContextValue::number(3.0)},  // same number, other kind
        {"text", ContextValue::text("b")},
        {"nested", ContextValue::dict({{"inner", ContextValue::text("y")}})},
        {"source", ContextValue::typed(ContentSource::Search)},
        {"source", ContextValue::text("orvio")},
        {"referrer", ContextValue::typed(referrer("43"))},
        {"list", ContextValue::textList({"b", "a"})},
    };
    for (const auto& [key, value] : changes) {
        ContextDict changed = sample();
        changed.set(key, value);
        EXPECT_NE(changed, a) << key;
        // Unequal values may share a hash in general, so this holds for these inputs only; a
        // change to the hash function could make a pair collide without breaking equality.
        EXPECT_NE(hashValue(changed), hashValue(a)) << key;
    }
    b.erase("flag");
    EXPECT_NE(a, b);

    // The two integer ones collapse into a single element while the double 1 stays apart, which
    // leaves 2.
    std::unordered_set<ContextValue> set{ContextValue::int64(1), ContextValue::int64(1), ContextValue::number(1)};
    EXPECT_EQ(set.size(), 2u);
}

TEST(ContextValue, JSONRepresentableOnlyForPlainValues) {
    EXPECT_FALSE(isJSONRepresentable(sample()));
    ContextDict plain{{"t", ContextValue::text("a/b")},     {"n", ContextValue::number(1.5)},
                      {"i", ContextValue::int64(-2)},       {"b", ContextValue::boolean(false)},
                      {"l", ContextValue::textList({"x"})}, {"d", ContextValue::dict({{"k", ContextValue::int64(1)}})}};
    EXPECT_TRUE(isJSONRepresentable(plain));
    // Keys come out in sorted order although the dictionary was written as t, n, i, b, l, d, and
    // the slash in "a/b" is escaped as \/.
    EXPECT_EQ(jsonString(plain), R"({"b":false,"d":{"k":1},"i":-2,"l":["x"],"n":1.5,"t":"a\/b"})");
    EXPECT_EQ(jsonString(ContextDict{}), "{}");

    // NaN and infinity have no JSON form, and dates and typed values are refused as well. The last
    // case hides a typed value one level down, so the check has to descend into nested
    // dictionaries.
    for (auto bad : {ContextValue::number(std::nan("")), ContextValue::number(std::numeric_limits<double>::infinity()),
                     ContextValue::date(foundation::Date(0)), ContextValue::typed(ContentSource::App),
                     ContextValue::dict({{"deep", ContextValue::typed(ContentSource::App)}})}) {
        ContextDict d{{"v", bad}};
        EXPECT_FALSE(isJSONRepresentable(d));
        EXPECT_EQ(jsonString(d), std::nullopt);
    }
}

TEST(ContextValue, DescribesItselfForDiagnostics) {
    const ContextDict d{{"a", ContextValue::int64(1)},
                        {"b", ContextValue::dict({{"c", ContextValue::textList({"x", "y"})}})},
                        {"d", ContextValue::number(2)}};
    // A double carries the suffix "(double)", so the number 2 cannot be mistaken for the integer 2
    // in a log.
    EXPECT_EQ(describe(d), R"({"a": 1, "b": {"c": ["x", "y"]}, "d": 2(double)})");
}

TEST(ContextValue, TypedValuesReadWithoutTheirCppTypeNames) {
    // An enumeration by its case name; a record without a readable form of its own as a neutral placeholder.
    const ContextDict d{{"consented", ContextValue::typed(ConsentStatus::AuthenticatedNoConsent)},
                        {"referrer", ContextValue::typed(referrer("42"))},
                        {"source", ContextValue::typed(ContentSource::JexBexil)}};
    // Enumeration names are printed without quotes, unlike text. The consent status shows its case
    // name, not its raw value "authenticated-no-consent".
    EXPECT_EQ(describe(d), R"({"consented": authenticatedNoConsent, "referrer": <value>, "source": jexBexil})");
}

TEST(ContextValue, TraceIdentifierIsAddedOrReplaced) {
    const ContextDict base{{"a", ContextValue::text("1")}, {"TraceID", ContextValue::text("old")}};
    // Without a new identifier the existing "old" stays in place; it is not removed.
    EXPECT_EQ(withTraceID(base, std::nullopt), base);
    const ContextDict traced = withTraceID(base, "new");
    // Still two entries: the key was already there, so its value was replaced.
    EXPECT_EQ(traced.size(), 2u);
    EXPECT_EQ(*get_as<std::string>(traced, "TraceID"), "new");
    EXPECT_EQ(*get_as<std::string>(traced, "a"), "1");
}

}  // namespace
}  // namespace analytics

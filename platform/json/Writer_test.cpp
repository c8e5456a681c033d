/*
 * Checks the exact text, the errors and the value tree that the JSON writer produces. Records are
 * encoded through their own encode() members, containers are written in interleaved order, and bad
 * numbers or text must fail the whole document. The last test compares parsed output with the tree
 * it came from.
 */
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace {

enum class Quality { Low, High };

}  // namespace

// The specialization has to stand outside the unnamed namespace and ahead of the first encoding of
// a Quality, since the writer picks its branch when the template is instantiated.
template <>
struct json::RawValue<Quality> {
    static std::string_view toRaw(Quality q) { return q == Quality::Low ? "low" : "high"; }
};

namespace {

struct Picture {
    std::string url;
    std::optional<int> width;
    void encode(json::KeyedWriter& w) const {
        w.encode("url", url);
        w.encodeIfPresent("width", width);
    }
};

struct Event {
    std::string name;
    std::optional<double> position;
    std::optional<std::string> profile;
    bool live = false;
    std::vector<std::string> tags;
    std::vector<Picture> images;
    Quality quality = Quality::Low;
    std::map<std::string, int> counts;
    void encode(json::KeyedWriter& w) const {
        w.encode("name", name);
        w.encodeIfPresent("position", position);
        w.encodeIfPresent("profile", profile);
        w.encode("live", live);
        w.encode("tags", tags);
        w.encode("images", images);
        w.encode("quality", quality);
        w.encode("counts", counts);
    }
};

TEST(Writer, RecordsInInsertionOrderWithOmittedOptionals) {
    // The empty position is left out, while the empty profile string is a value and gets written.
    // The counts are given as b, a but come out as a, b even without sorted keys, because std::map
    // iterates in key order.
    Event e{"play/start",  std::nullopt,        std::string(""), false, {}, {{"https://i/1", 320}, {"x", {}}},
            Quality::High, {{"b", 2}, {"a", 1}}};
    EXPECT_EQ(
        json::encode(e).value(),
        R"({"name":"play\/start","profile":"","live":false,"tags":[],)"
        R"("images":[{"url":"https:\/\/i\/1","width":320},{"url":"x"}],"quality":"high","counts":{"a":1,"b":2}})");

    e.position = 12.0;
    // The two optionals swap roles: profile now disappears and position appears, with 12.0 written
    // as 12.
    e.profile.reset();
    EXPECT_EQ(json::encode(e, {.sortedKeys = true}).value(),
              R"({"counts":{"a":1,"b":2},"images":[{"url":"https:\/\/i\/1","width":320},{"url":"x"}],)"
              R"("live":false,"name":"play\/start","position":12,"quality":"high","tags":[]})");
}

TEST(Writer, ContainersNilAndRewrittenKeys) {
    json::Writer w({.prettyPrinted = true});
    auto root = w.keyed();
    root.encode("id", 7);
    auto items = root.nestedUnkeyed("items");
    // The place of "items" was fixed when its array was opened, so "cursor" follows it although
    // the elements are added later.
    root.encodeNil("cursor");
    items.encode("a");
    items.encodeNil();
    auto inner = items.nestedKeyed();
    root.encode("id", 8);      // rewriting a key keeps its place
    inner.encode("ok", true);  // containers stay usable while others are written
    // This is the largest unsigned 64-bit value; it would lose digits if it passed through a
    // signed integer or a double.
    items.nestedUnkeyed().encode(std::uint64_t{18446744073709551615ull});
    // The four elements are the string, the null, the object and the inner array; what the nested
    // containers hold is not counted.
    EXPECT_EQ(items.count(), 4u);
    EXPECT_EQ(w.finish().value(),
              "{\n"
              "  \"id\" : 8,\n"
              "  \"items\" : [\n"
              "    \"a\",\n"
              "    null,\n"
              "    {\n"
              "      \"ok\" : true\n"
              "    },\n"
              "    [\n"
              "      18446744073709551615\n"
              "    ]\n"
              "  ],\n"
              "  \"cursor\" : null\n"
              "}");
}

TEST(Writer, NonFiniteNumberFailsTheWholeEncoding) {
    Event e;
    e.name = "x";
    e.position = std::numeric_limits<double>::quiet_NaN();
    auto r = json::encode(e);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, json::EncodingError::Kind::InvalidValue);
    EXPECT_EQ(json::describePath(r.error().codingPath), "position");
    EXPECT_EQ(r.error().localizedDescription(),
              "The data couldn\u2019t be written because it isn\u2019t in the correct format.");

    json::Writer w;
    // The vector becomes one element of the root array, so the infinity sits two levels down and
    // must still fail the document.
    w.unkeyed().encode(std::vector<float>{1.5f, std::numeric_limits<float>::infinity()});
    EXPECT_FALSE(w.finish().has_value());

    // A finite position clears the first failure, so the next error can come only from the name.
    e.position = 1;
    e.name = "caf\xe9";  // Latin-1, not UTF-8
    auto text = json::encode(e);
    ASSERT_FALSE(text.has_value()) << *text;
    EXPECT_EQ(text.error().kind, json::EncodingError::Kind::InvalidValue);
    EXPECT_EQ(json::describePath(text.error().codingPath), "name");
}

TEST(Writer, TopLevelValuesAndRoundTrip) {
    EXPECT_EQ(json::encode(std::vector<int>{1, 2}).value(), "[1,2]");
    // A whole double loses its fraction in the text, so it would read back as an integer; the
    // round trip below therefore uses an integer.
    EXPECT_EQ(json::encode(30.0).value(), "30");
    EXPECT_EQ(json::encode("a/b").value(), R"("a\/b")");
    EXPECT_EQ(json::encode(std::optional<int>()).value(), "null");
    json::Writer empty;
    // With no container opened, the root is still the null leaf made by the constructor.
    EXPECT_EQ(empty.finish().value(), "null");
    json::Writer obj;
    obj.keyed();
    EXPECT_EQ(obj.finish().value(), "{}");

    // A ready-made Value is stored as a single leaf, nested content included, rather than split
    // into nodes.
    json::Value hand = json::Object{{"n", 1}, {"l", json::Array{true, nullptr}}};
    json::Writer w;
    w.keyed().encode("doc", hand);
    EXPECT_EQ(w.value(), json::Value(json::Object{{"doc", hand}}));
    // Integers compare by number whatever their signedness, so the parser may choose either
    // integer kind for 1.
    EXPECT_EQ(json::parse(w.finish().value()).value(), w.value());
}

}  // namespace

/*
 * Checks the JSON decoder from single members up to whole records, looking at the value on success
 * and at the error kind and path on failure. Scalar rules run as tables: each literal is wrapped
 * in an object, read as one type and reduced to a short string for comparison. Record tests parse
 * a document into small structs whose static decode functions pull fields from a reader, which
 * keeps its first failure, so the order of reads decides which error comes out. The container
 * tests step through arrays by hand, where a failed read leaves the position unchanged.
 */
#include "json/Decoder.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Kind = json::DecodingError::Kind;

// EXPECT is used because a fatal ASSERT needs a void function. A literal that does not parse is
// reported with its text, and the caller goes on with a default Value.
json::Value doc(std::string_view text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(json::Value());
}

// "ok" or the error kind of reading `{"v": <member>}` as T through a keyed container.
template <class T>
std::string outcome(std::string_view member) {
    // The member is spliced in as raw JSON, so strings need their own quotes: 5 gives {"v":5},
    // while "5" in quotes gives {"v":"5"}.
    const json::Value v = doc("{\"v\":" + std::string(member) + "}");
    json::Decoder d(v);
    auto r = d.keyed()->decode<T>("v");
    return r ? "ok" : json::kindName(r.error().kind);
}

struct StrictCase {
    const char* member;
    const char* expected;  // "ok" or the error kind
};

// T cannot be deduced from the list, so each call names it. Comparing through outcome's
// std::string makes this a text comparison rather than one of pointers, and a failing row does not
// stop the later ones.
template <class T>
void checkTable(std::initializer_list<StrictCase> cases) {
    for (const auto& c : cases) EXPECT_EQ(outcome<T>(c.member), c.expected) << "input " << c.member;
}

TEST(DecoderStrictness, Text) {
    checkTable<std::string>({{"\"x\"", "ok"},
                             {"\"\"", "ok"},
                             {"5", "typeMismatch"},
                             {"true", "typeMismatch"},
                             {"[]", "typeMismatch"},
                             {"{}", "typeMismatch"},
                             {"null", "valueNotFound"}});
}

// Numbers and quoted words are not coerced to bool, so 0 and 1 are the wrong kind rather than
// false and true.
TEST(DecoderStrictness, Bool) {
    checkTable<bool>({{"true", "ok"},
                      {"false", "ok"},
                      {"0", "typeMismatch"},
                      {"1", "typeMismatch"},
                      {"1.0", "typeMismatch"},
                      {"\"true\"", "typeMismatch"},
                      {"null", "valueNotFound"}});
}

TEST(DecoderStrictness, SignedIntegers) {
    // The value decides, not its spelling: 5.0 and 5e0 are integers, while 1.5 is a number with no
    // exact integer and so is corrupt rather than mismatched. 9223372036854775808 is 2^63, one
    // above the maximum. -9223372036854776832 is 1024 below the minimum, halfway to the next
    // double, and the tie rounds back to the minimum, so a range check made on the double alone
    // would accept it.
    checkTable<std::int64_t>({{"5", "ok"},
                              {"-5", "ok"},
                              {"5.0", "ok"},
                              {"5e0", "ok"},
                              {"-9223372036854775808", "ok"},
                              {"-9223372036854775808.0", "ok"},
                              {"9223372036854775808", "dataCorrupted"},
                              // Integers just below the minimum round to it as doubles, but are out of range.
                              {"-9223372036854775809", "dataCorrupted"},
                              {"-9223372036854776832", "dataCorrupted"},
                              {"9.3e18", "dataCorrupted"},
                              {"1.5", "dataCorrupted"},
                              {"\"5\"", "typeMismatch"},
                              {"true", "typeMismatch"},
                              {"null", "valueNotFound"}});
    checkTable<std::int8_t>({{"127", "ok"}, {"-128", "ok"}, {"128", "dataCorrupted"}, {"-129", "dataCorrupted"}});
    // -32769.0 shows that the range limit also holds for numbers written with a fraction part.
    checkTable<std::int16_t>({{"32767", "ok"}, {"32768", "dataCorrupted"}, {"-32769.0", "dataCorrupted"}});
    checkTable<std::int32_t>({{"2147483647", "ok"}, {"2147483648", "dataCorrupted"}, {"-2147483648", "ok"}});
}

TEST(DecoderStrictness, UnsignedIntegers) {
    // 18446744073709551615 is 2^64 - 1, and its nearest double is 2^64. Accepting it while
    // refusing the next integer therefore needs exact integer handling. Negative input is the
    // right kind but out of range, hence dataCorrupted.
    checkTable<std::uint64_t>({{"0", "ok"},
                               {"18446744073709551615", "ok"},
                               {"18446744073709551616", "dataCorrupted"},
                               {"7.0", "ok"},
                               {"-1", "dataCorrupted"},
                               {"-1.0", "dataCorrupted"},
                               {"1.5", "dataCorrupted"},
                               {"\"1\"", "typeMismatch"},
                               {"false", "typeMismatch"}});
    // Truncating -0.5 would give 0, which fits, so this row makes sure the fraction is rejected
    // instead.
    checkTable<std::uint8_t>({{"255", "ok"}, {"256", "dataCorrupted"}, {"-0.5", "dataCorrupted"}});
    checkTable<std::uint16_t>({{"65535", "ok"}, {"65536", "dataCorrupted"}});
    checkTable<std::uint32_t>({{"4294967295", "ok"}, {"4294967296", "dataCorrupted"}});
}

TEST(DecoderStrictness, FloatingPoint) {
    // Integers are accepted as doubles even when the conversion loses precision, as with 2^64 - 1.
    checkTable<double>({{"30", "ok"},
                        {"-0.5", "ok"},
                        {"18446744073709551615", "ok"},
                        {"\"1.0\"", "typeMismatch"},
                        {"true", "typeMismatch"},
                        {"null", "valueNotFound"}});
    // The largest float is about 3.4e38, so 3e38 fits, while 1e39 must be reported as an error
    // instead of turning into infinity.
    checkTable<float>({{"1.5", "ok"},
                       {"3e38", "ok"},
                       {"1e39", "dataCorrupted"},
                       {"-1e39", "dataCorrupted"},
                       {"[1]", "typeMismatch"}});
    const json::Value v = doc(R"({"i":30,"u":18446744073709551615})");
    json::Decoder d(v);
    EXPECT_EQ(*d.keyed()->decode<double>("i"), 30.0);
    // The expected literal rounds to 2^64 just as the decoded value does, so exact equality holds.
    EXPECT_EQ(*d.keyed()->decode<double>("u"), 18446744073709551615.0);
}

enum class ItemType { Program, Preroll, Empty };
enum class Section { First, Second };

}  // namespace

// A specialisation of a json template cannot be declared inside the unnamed namespace, so that
// namespace is closed here and reopened afterwards. It must also come before the first read of
// ItemType that would instantiate the template.
template <>
struct json::RawValue<ItemType> {
    // The parameter type selects the JSON kind: string_view here means a number is a typeMismatch.
    // Matching is exact, so "Program" or a leading space yields nullopt, which the decoder reports
    // as dataCorrupted.
    static std::optional<ItemType> fromRaw(std::string_view s) {
        if (s == "program") return ItemType::Program;
        if (s == "preroll") return ItemType::Preroll;
        if (s == "") return ItemType::Empty;
        return std::nullopt;
    }
};

template <>
struct json::RawValue<Section> {
    // Taking a 64-bit integer brings in the integer rules: 2.0 arrives as 2 and gives Second, 1.5
    // is refused as a non-integer, and 3 is a good integer that no case accepts.
    static std::optional<Section> fromRaw(std::int64_t i) {
        if (i == 1) return Section::First;
        if (i == 2) return Section::Second;
        return std::nullopt;
    }
};

namespace {

// Stands in for a URL type whose parser the caller owns.
struct Link {
    std::string text;
    // The only test is for "://" somewhere in the text, enough to tell a parser's refusal from a
    // wrong JSON kind.
    static std::optional<Link> parse(std::string_view s) {
        if (s.find("://") == std::string_view::npos) return std::nullopt;
        return Link{std::string(s)};
    }
};

}  // namespace

template <>
struct json::RawValue<Link> {
    // Forwarding to the type's own parser is all the decoder needs; a nullopt from it becomes
    // dataCorrupted.
    static std::optional<Link> fromRaw(std::string_view s) { return Link::parse(s); }
};

namespace {

TEST(DecoderStrictness, RawValues) {
    checkTable<ItemType>({{"\"program\"", "ok"},
                          {"\"\"", "ok"},
                          {"\"Program\"", "dataCorrupted"},
                          {"\" program\"", "dataCorrupted"},
                          {"1", "typeMismatch"},
                          {"null", "valueNotFound"}});
    checkTable<Section>(
        {{"1", "ok"}, {"2.0", "ok"}, {"3", "dataCorrupted"}, {"1.5", "dataCorrupted"}, {"\"1\"", "typeMismatch"}});
    checkTable<Link>({{"\"https://x.test/a\"", "ok"}, {"\"not a url\"", "dataCorrupted"}, {"7", "typeMismatch"}});
    // The tables tell success from failure but not which enumerator came back, so one value is
    // compared directly.
    const json::Value v = doc(R"({"t":"preroll"})");
    EXPECT_EQ(json::Decoder(v).keyed()->decode<ItemType>("t").value(), ItemType::Preroll);
}

// Contrasts three reads of one string field. decode fails on a missing or null member,
// decodeIfPresent turns both into an empty optional but still reports a wrong kind, and tryDecode
// turns every failure in the table into an empty optional.
TEST(DecoderOperations, DecodeDecodeIfPresentTryDecode) {
    const json::Value v = doc(R"({"s":"x","n":null,"i":4})");
    json::Decoder d(v);
    auto c = *d.keyed();

    struct Case {
        const char* key;
        std::string decode;           // outcome of decode<string>
        std::string decodeIfPresent;  // "value", "none" or an error kind
        bool tryDecodeHasValue;
    };
    const Case cases[] = {
        {"s", "ok", "value", true},
        {"missing", "keyNotFound", "none", false},
        {"n", "valueNotFound", "none", false},
        {"i", "typeMismatch", "typeMismatch", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.key);
        auto r = c.decode<std::string>(k.key);
        EXPECT_EQ(r ? "ok" : json::kindName(r.error().kind), k.decode);
        auto p = c.decodeIfPresent<std::string>(k.key);
        // The result has two layers: p says whether the read succeeded, and *p whether there was a
        // value. Testing p alone would count a null member as a value.
        EXPECT_EQ(p ? (*p ? "value" : "none") : json::kindName(p.error().kind), k.decodeIfPresent);
        EXPECT_EQ(c.tryDecode<std::string>(k.key).has_value(), k.tryDecodeHasValue);
    }
    // A null member still counts as contained, which separates it from an absent one.
    EXPECT_TRUE(c.contains("n"));
    EXPECT_FALSE(c.contains("S"));  // keys are case-sensitive
    // decodeNil answers true for null but returns an error for a missing key, so its result has to
    // be checked before the bool is used.
    EXPECT_EQ(c.decodeNil("n").value(), true);
    EXPECT_EQ(c.decodeNil("missing").error().kind, Kind::KeyNotFound);
    // The keys come back in document order, not sorted, and the null member is among them.
    EXPECT_EQ(c.allKeys(), (std::vector<std::string_view>{"s", "n", "i"}));
}

// A record in the style the app writes them.
struct Image {
    std::string url;
    int width = 0;
    // No check follows the reads: a failed req records the error in the reader and returns a
    // default, and the caller discards the half-filled record. A bad width just becomes 0.
    static Image decode(json::Reader& r) {
        Image i;
        i.url = r.req<std::string>("url");
        i.width = r.soft<int>("width", 0);
        return i;
    }
};

struct Show {
    std::string id;
    std::optional<std::string> subtitle;
    int year = 0;
    std::optional<Image> hero;
    std::optional<Image> poster;
    std::vector<std::string> tags;
    std::vector<Image> gallery;
    std::vector<Image> thumbnails;
    std::string deeplink;
    // Moving a read changes which error a document with several faults reports. hero and poster
    // show the difference between opt and soft: {"width": 3} as hero fails the whole Show, while
    // as poster it leaves the field empty.
    static Show decode(json::Reader& r) {
        Show s;
        s.id = r.req<std::string>("id");
        s.subtitle = r.opt<std::string>("subtitle");
        s.year = r.soft<int>("year", -1);
        s.hero = r.opt<Image>("hero");
        s.poster = r.soft<Image>("poster");
        // Bad elements are dropped, but the list itself is required: a missing "tags" or an object
        // in its place fails the record.
        s.tags = r.failableList<std::string>("tags");
        // One bad element costs the whole list here, because the vector read fails as a unit and
        // soft then supplies the fallback. The next read keeps the good elements instead.
        s.gallery = r.soft<std::vector<Image>>("gallery", {});
        s.thumbnails = r.soft<json::FailableList<Image>>("thumbnails", {});
        // The braces hold a path of keys, walked one object at a time, with the fallback covering
        // a step that is absent.
        s.deeplink = r.soft<std::string>({"_links", "deeplink", "href"}, "");
        return s;
    }
};

TEST(DecoderRecords, ReadStyles) {
    auto show = json::decode<Show>(doc(R"({
        "id": "s1", "subtitle": null, "year": "1999",
        "hero": {"url": "h"}, "poster": {"width": 3},
        "tags": ["a", 1, "b", null],
        "gallery": [{"url": "g1"}, {"nope": 1}],
        "thumbnails": [{"url": "t1"}, {"nope": 1}, {"url": "t3", "width": 1.5}],
        "_links": {"deeplink": {"href": "app://show/s1"}}})"));
    // Stops the test on failure, since the lines below dereference show.
    ASSERT_TRUE(show.has_value()) << show.error().describe();
    EXPECT_EQ(show->id, "s1");
    EXPECT_EQ(show->subtitle, std::nullopt);  // null optional: none
    EXPECT_EQ(show->year, -1);                // soft: wrong kind gives the fallback
    ASSERT_TRUE(show->hero.has_value());
    EXPECT_EQ(show->hero->url, "h");
    EXPECT_FALSE(show->poster.has_value());                       // soft: a failing nested record is absent
    EXPECT_EQ(show->tags, (std::vector<std::string>{"a", "b"}));  // failable list drops bad elements
    EXPECT_TRUE(show->gallery.empty());                           // all-or-nothing list inside a soft read
    // Three elements went in and the middle one has no url, so "t3" moves up to index 1. The size
    // must hold before that index is used.
    ASSERT_EQ(show->thumbnails.size(), 2u);
    EXPECT_EQ(show->thumbnails[1].url, "t3");
    EXPECT_EQ(show->thumbnails[1].width, 0);  // 1.5 is not an int: soft width falls back
    EXPECT_EQ(show->deeplink, "app://show/s1");
}

TEST(DecoderRecords, FirstFailureInReadingOrderDecidesTheError) {
    struct Case {
        const char* text;
        Kind kind;
        const char* path;
    };
    // In the second row both subtitle and hero are wrong, and subtitle wins because it is read
    // first. {"id": "x"} gets through the optional and soft fields and stops at tags, the next
    // required read.
    const Case cases[] = {
        {R"({"subtitle": 5})", Kind::KeyNotFound, "id"},  // id is read before subtitle
        {R"({"id": "x", "subtitle": 5, "hero": 1})", Kind::TypeMismatch, "subtitle"},
        {R"({"id": null})", Kind::ValueNotFound, "id"},
        {R"({"id": "x", "hero": {"width": 1}})", Kind::KeyNotFound, "hero.url"},
        {R"({"id": "x", "hero": {"url": 7}})", Kind::TypeMismatch, "hero.url"},
        {R"({"id": "x", "hero": []})", Kind::TypeMismatch, "hero"},
        {R"({"id": "x"})", Kind::KeyNotFound, "tags"},
        {R"({"id": "x", "tags": {}})", Kind::TypeMismatch, "tags"},
        {R"([])", Kind::TypeMismatch, ""},
        {R"(null)", Kind::ValueNotFound, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = json::decode<Show>(doc(c.text));
        // A fatal assertion leaves the whole test, so an unexpected success also skips the
        // remaining rows.
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().kind, c.kind) << r.error().describe();
        EXPECT_EQ(json::describePath(r.error().codingPath), c.path);
    }
}

TEST(DecoderRecords, ErrorPathThroughListsAndLocalizedText) {
    auto r = json::decode<std::vector<Show>>(doc(R"([{"id":"a","tags":[]},{"id":"b","tags":[],"hero":{"url":1}}])"));
    ASSERT_FALSE(r.has_value());
    // An array step is named "Index N" in the path and also carries the number in its index field,
    // so code can use it without parsing the name.
    EXPECT_EQ(json::describePath(r.error().codingPath), "Index 1.hero.url");
    ASSERT_EQ(r.error().codingPath[0].index, std::optional<std::size_t>(1));
    EXPECT_EQ(r.error().localizedDescription(),
              "The data couldn\u2019t be read because it isn\u2019t in the correct format.");

    auto missing = json::decode<Show>(doc("{}"));
    EXPECT_EQ(missing.error().localizedDescription(), "The data couldn\u2019t be read because it is missing.");

    // Given text instead of a Value, decode does the parsing too, and a parse failure comes back
    // as a DataCorrupted result.
    auto empty = json::decode<Show>(std::string_view(""));
    EXPECT_EQ(empty.error().kind, Kind::DataCorrupted);
    auto list = json::decode<std::vector<int>>(std::string_view("[1, 2.0, 3]"));
    EXPECT_EQ(list.value(), (std::vector<int>{1, 2, 3}));
}

struct Remap {
    std::string deeplink;
    std::string api;
    std::string status;
    int code = 0;
    // Uses two kinds of child reader. A failure inside the one from obj also fails the parent,
    // with "_links" at the front of the path, while a failure inside the one from softObj stays
    // there and must be checked by hand.
    static Remap decode(json::Reader& r) {
        Remap m;
        auto links = r.obj("_links");
        m.deeplink = links.soft<std::string>({"deeplink", "href"}, "");
        // If "_links" itself was unusable, this read does not replace that earlier error, so the
        // reported path stays "_links".
        m.api = links.req<std::string>({"api", "href"});
        m.status = r.soft<std::string>("status", "");
        auto meta = r.softObj("meta");
        // Without "meta", code keeps its initial 0. When "meta" is there but its code is
        // unreadable, req returns a default, and the ok() check is what turns that into -1.
        if (meta.present()) {
            m.code = meta.req<int>("code");
            if (!meta.ok()) m.code = -1;
        }
        return m;
    }
};

TEST(DecoderRecords, NestedObjectsRequiredAndSoft) {
    auto ok = json::decode<Remap>(doc(R"({"_links":{"api":{"href":"a"}},"status":"s","meta":{"code":"x"}})"));
    ASSERT_TRUE(ok.has_value()) << ok.error().describe();
    EXPECT_EQ(ok->api, "a");
    EXPECT_EQ(ok->deeplink, "");
    EXPECT_EQ(ok->code, -1);  // the soft object's failure stayed inside it

    struct Case {
        const char* text;
        Kind kind;
        const char* path;
    };
    // The path ends where the walk stopped: an empty api object fails at href, but an array in its
    // place fails at api, since it has no keys to look up.
    const Case cases[] = {
        {R"({"status":"s"})", Kind::KeyNotFound, "_links"},
        {R"({"_links":null})", Kind::ValueNotFound, "_links"},
        {R"({"_links":"x"})", Kind::TypeMismatch, "_links"},
        {R"({"_links":{"api":{}}})", Kind::KeyNotFound, "_links.api.href"},
        {R"({"_links":{"api":[]}})", Kind::TypeMismatch, "_links.api"},
        {R"({"_links":{"api":{"href":false}}})", Kind::TypeMismatch, "_links.api.href"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = json::decode<Remap>(doc(c.text));
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().kind, c.kind);
        EXPECT_EQ(json::describePath(r.error().codingPath), c.path);
    }
}

TEST(DecoderRecords, RootReaderAndCustomChecks) {
    const json::Value v = doc(R"({"from": 10, "to": 5, "when": "2024-01-02", "bad": "yesterday"})");
    json::Reader r(v);
    const auto from = r.req<int>("from");
    const auto to = r.req<int>("to");
    // Returns just the year. The length test comes first so that s[4] is in range, and
    // "yesterday", with 9 characters, is refused before stoi, which throws on text without a
    // leading number.
    auto isoDay = [](std::string_view s) -> std::optional<int> {
        if (s.size() != 10 || s[4] != '-') return std::nullopt;
        return std::stoi(std::string(s.substr(0, 4)));
    };
    EXPECT_EQ(r.reqWith("when", isoDay), 2024);
    EXPECT_EQ(r.softWith("bad", isoDay), std::nullopt);
    EXPECT_EQ(r.optWith("absent", isoDay), std::nullopt);
    // The failed soft read and the absent optional one must leave the reader without an error.
    EXPECT_TRUE(r.ok());
    // 5 is less than 10, so the record's own rule fails here even though each field was read
    // successfully.
    if (to < from) r.failCorrupted("The range ends before it starts.");
    r.failCorrupted("a second failure is ignored");
    // finish is handed a value but returns the stored error instead, so a decode that ends this
    // way cannot hide a failure.
    auto result = r.finish(from);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, Kind::DataCorrupted);
    EXPECT_EQ(result.error().debugDescription, "The range ends before it starts.");

    // Failure belongs to the reader, not to the Value, so a second reader over the same document
    // starts with no error.
    json::Reader strict(v);
    EXPECT_EQ(strict.reqWith("bad", isoDay), 0);
    EXPECT_EQ(strict.error()->kind, Kind::DataCorrupted);
    EXPECT_EQ(json::describePath(strict.error()->codingPath), "bad");
    EXPECT_EQ(strict.req<int>("from"), 0);  // sticky: later reads give defaults
}

// A catalogue item that is a show, a video or a series; each record checks its own entity tag.
struct Video {
    std::string title;
    // With "type" missing, req records KeyNotFound and returns a default string; the comparison
    // then calls failCorrupted too, but the first error stands. The title read after a failure
    // does no harm because the record is discarded.
    static Video decode(json::Reader& r) {
        Video v;
        if (r.req<std::string>("type") != "video") r.failCorrupted("not a video");
        v.title = r.req<std::string>("title");
        return v;
    }
};
struct Series {
    int seasons = 0;
    static Series decode(json::Reader& r) {
        Series s;
        if (r.req<std::string>("type") != "series") r.failCorrupted("not a series");
        s.seasons = r.req<int>("seasons");
        return s;
    }
};
struct Tagged {
    std::string title;
    // A missing "type" counts as "show", which is why the untagged element is accepted. An element
    // tagged "video" is refused and left for the next type to try.
    static Tagged decode(json::Reader& r) {
        Tagged t;
        if (r.soft<std::string>("type", "show") != "show") r.failCorrupted("not a show");
        t.title = r.req<std::string>("title");
        return t;
    }
};

TEST(DecoderUnkeyed, IndexAdvancesOnlyOnSuccess) {
    const json::Value v = doc(R"([{"type":"video","title":"v"}, {"type":"series","seasons":2},
                                 {"title":"untagged"}, 7, null, {"type":"video"}])");
    json::Decoder d(v);
    auto items = *d.unkeyed();
    EXPECT_EQ(items.count(), 6u);
    std::vector<std::string> seen;
    while (!items.isAtEnd()) {
        // A null element is consumed here, while anything else stays in place for the typed
        // attempts. Each successful tryDecode moves on by one, and a failed one lets the next type
        // see the same element.
        if (items.decodeNil()) {
            seen.push_back("nil");
        } else if (auto s = items.tryDecode<Tagged>()) {
            seen.push_back("show " + s->title);
        } else if (auto vid = items.tryDecode<Video>()) {
            seen.push_back("video " + vid->title);
        } else if (auto ser = items.tryDecode<Series>()) {
            seen.push_back("series " + std::to_string(ser->seasons));
        } else {
            const std::size_t before = items.currentIndex();
            auto failed = items.decode<Video>();
            EXPECT_FALSE(failed.has_value());
            EXPECT_EQ(items.currentIndex(), before);  // a failure leaves the element in place
            seen.push_back("skipped");
            // Since failures do not advance, the loop would never end without this. It is reached
            // for 7 and for the video that lacks a title.
            items.skip();
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"video v", "series 2", "show untagged", "skipped", "nil", "skipped"}));

    // Reading past the last element is an ordinary error rather than a crash, and its path holds
    // the index that was asked for, equal to the count of 6.
    auto end = items.decode<int>();
    EXPECT_EQ(end.error().kind, Kind::ValueNotFound);
    EXPECT_EQ(json::describePath(end.error().codingPath), "Index 6");
}

TEST(DecoderUnkeyed, ElementErrorsCarryTheirIndexAndNestedContainers) {
    const json::Value v = doc(R"({"rows":[[1,2],{"k":"x"},"s",null]})");
    json::Decoder d(v);
    auto rows = *d.keyed()->nestedUnkeyed("rows");
    // Opening a nested container consumes its element, so rows now stands at index 1. The inner
    // container keeps its own position.
    auto first = *rows.nestedUnkeyed();
    EXPECT_EQ(first.decode<int>().value(), 1);
    // The inner position is 1 after the first read, so the number 2 fails as a string with both
    // indexes in its path.
    auto bad = first.decode<std::string>();
    EXPECT_EQ(json::describePath(bad.error().codingPath), "rows.Index 0.Index 1");
    auto obj = *rows.nestedKeyed();
    EXPECT_EQ(json::describePath(obj.decode<int>("k").error().codingPath), "rows.Index 1.k");
    // "s" is not an object, and the failed attempt leaves rows at index 2.
    EXPECT_EQ(rows.nestedKeyed().error().kind, Kind::TypeMismatch);
    EXPECT_EQ(rows.currentIndex(), 2u);
    // IfPresent forgives null, not a wrong kind, so "s" is still an error and has to be skipped
    // explicitly.
    EXPECT_EQ(rows.decodeIfPresent<int>().error().kind, Kind::TypeMismatch);
    rows.skip();
    // The null succeeds as an empty optional and is consumed, which brings rows to its end.
    EXPECT_EQ(rows.decodeIfPresent<int>().value(), std::nullopt);
    EXPECT_TRUE(rows.isAtEnd());

    EXPECT_EQ(d.keyed()->nestedKeyed("rows").error().kind, Kind::TypeMismatch);
    EXPECT_EQ(d.keyed()->nestedKeyed("none").error().kind, Kind::KeyNotFound);
    EXPECT_EQ(d.unkeyed().error().kind, Kind::TypeMismatch);
    EXPECT_EQ(d.single().decodeNil(), false);
}

TEST(DecoderDynamicKeys, ProbeEachValueInOrder) {
    // A free-form dataset: text, then 64-bit integer, then bool, then double; others skipped.
    const json::Value v = doc(R"({"a":"x","b":3,"c":true,"d":2.5,"e":[1],"f":null,"g":{}})");
    json::Reader r(v);
    std::vector<std::string> out;
    // The order of probes matters: 3 would also read as a double, so the integer comes first. 2.5
    // is refused as an integer and falls through to double, and the array, null and object match
    // no probe and add nothing.
    for (std::string_view key : r.keys()) {
        if (auto s = r.soft<std::string>(key)) {
            out.push_back(*s);
        } else if (auto i = r.soft<std::int64_t>(key)) {
            out.push_back(std::to_string(*i));
        } else if (auto b = r.soft<bool>(key)) {
            out.push_back(*b ? "true" : "false");
        } else if (auto d = r.soft<double>(key)) {
            // std::to_string prints six decimals, hence "2.500000" in the expected list.
            out.push_back(std::to_string(*d));
        }
    }
    EXPECT_EQ(out, (std::vector<std::string>{"x", "3", "true", "2.500000"}));
    // Many probes failed on the way, yet soft reads leave the reader usable.
    EXPECT_TRUE(r.ok());

    auto map = json::decode<std::map<std::string, int>>(doc(R"({"x":1,"y":2})"));
    EXPECT_EQ(map.value(), (std::map<std::string, int>{{"x", 1}, {"y", 2}}));
    // For a map the failing entry's key becomes the path step.
    auto badMap = json::decode<std::map<std::string, int>>(doc(R"({"x":1,"y":"2"})"));
    EXPECT_EQ(json::describePath(badMap.error().codingPath), "y");
}

TEST(DecoderWrappers, FailableOptionalAndValue) {
    // Failable absorbs each element's failure but keeps its slot, so three inputs give three
    // entries. A FailableList would drop the bad ones and shift the rest.
    auto items = json::decode<std::vector<json::Failable<Image>>>(doc(R"([{"url":"a"},{"url":1},null])"));
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 3u);
    EXPECT_EQ((*items)[0]->url, "a");
    EXPECT_FALSE((*items)[1].has_value());
    EXPECT_FALSE((*items)[2].has_value());

    // Null is acceptable when the element type is optional; the plain int list below fails on the
    // same text.
    auto opts = json::decode<std::vector<std::optional<int>>>(doc("[1,null]"));
    EXPECT_EQ(opts.value(), (std::vector<std::optional<int>>{1, std::nullopt}));
    EXPECT_EQ(json::decode<std::vector<int>>(doc("[1,null]")).error().kind, Kind::ValueNotFound);

    const json::Value v = doc(R"({"any":{"k":[1]},"n":null})");
    json::Decoder d(v);
    EXPECT_EQ(d.keyed()->decode<json::Value>("any").value(), doc(R"({"k":[1]})"));
    // Reading a null as a raw Value succeeds and gives a null Value, unlike the typed reads, which
    // report ValueNotFound.
    EXPECT_TRUE(d.keyed()->decode<json::Value>("n")->isNull());
}

}  // namespace

/*
 * Checks URLComponents from both sides: text parsed into parts, and parts set one by one and
 * joined into text. Tables pair query strings with their items, first for reading and then for
 * writing, and the writing cases are read back to show that nothing is lost. The rest covers
 * combinations that form no URL, escaping by the setters, and the misuse checks, which are
 * compiled only when NDEBUG is not defined.
 */
#include "foundation/URLComponents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace foundation {
namespace {

using Items = std::vector<URLQueryItem>;

// A text that does not parse marks the test as failed but does not stop it; the empty components
// returned let the remaining cases run.
URLComponents components(std::string_view text) {
    auto parsed = URLComponents::parse(text);
    if (!parsed) ADD_FAILURE() << "does not parse: " << text;
    return parsed.value_or(URLComponents());
}

TEST(URLComponentsParse, KeepsTheTextAndRefusesIllegalCharacters) {
    for (const char* text : {"https://u:p@api.example.com:8443/v1/a%20b?x=%2F&y#frag", "//show/xyz", "bare",
                             "file:///tmp/x", "http://host?", "http://[::1]:80/"}) {
        EXPECT_EQ(components(text).string(), text);
        EXPECT_EQ(components(text).url(), URL::parse(text));
    }
    // In turn: empty text, a raw space, raw quotes, a "%" without hex digits, and bytes outside
    // ASCII.
    for (const char* text : {"", "http://host/a b", "http://host/?q=\"x\"", "http://host/%zz", "http://h\xC3\xA9/"})
        EXPECT_FALSE(URLComponents::parse(text).has_value()) << text;

    const auto c = components("https://api.example.com:8443/v1/a%20b?x=%2F#f%20g");
    EXPECT_EQ(c.scheme(), "https");
    EXPECT_EQ(c.host(), "api.example.com");
    EXPECT_EQ(c.port(), 8443);
    EXPECT_EQ(c.path(), "/v1/a b");
    EXPECT_EQ(c.percentEncodedPath(), "/v1/a%20b");
    EXPECT_EQ(c.query(), "x=/");
    EXPECT_EQ(c.percentEncodedQuery(), "x=%2F");
    EXPECT_EQ(c.fragment(), "f g");
    // An empty authority and no authority are different answers: "" for the first, absent for the
    // second.
    EXPECT_EQ(components("file:///x").host(), "");
    EXPECT_EQ(components("bare").host(), std::nullopt);
}

TEST(URLComponentsQueryItems, ReadSplitsAndDecodes) {
    // The cases pin the split rules: only the first "=" divides, so "sig=a=b==" has the value
    // "a=b=="; "flag" has no value while "empty=" has an empty one; and "+" is not read as a
    // space.
    const std::pair<const char*, std::optional<Items>> cases[] = {
        {"http://h/p", std::nullopt},
        {"http://h/p?", Items{}},
        {"http://h/p?a=1&b=2", Items{{"a", "1"}, {"b", "2"}}},
        {"http://h/p?a=1&a=2&a", Items{{"a", "1"}, {"a", "2"}, {"a", std::nullopt}}},
        {"http://h/p?flag&empty=", Items{{"flag", std::nullopt}, {"empty", ""}}},
        {"http://h/p?sig=a=b==&t=x=y", Items{{"sig", "a=b=="}, {"t", "x=y"}}},
        {"http://h/p?q=a+b&r=a%2Bb&s=a%20b", Items{{"q", "a+b"}, {"r", "a+b"}, {"s", "a b"}}},
        {"http://h/p?n%26m%3D=v%26w&caf%C3%A9=%E2%80%99", Items{{"n&m=", "v&w"}, {"caf\xC3\xA9", "\xE2\x80\x99"}}},
        {"http://h/p?a&&b", Items{{"a", std::nullopt}, {"", std::nullopt}, {"b", std::nullopt}}},
        {"http://h/p?=v", Items{{"", "v"}}},
        {"http://h/p?bad=%FF", Items{{"bad", "%FF"}}},  // not UTF-8 once decoded: kept escaped
        {"http://h/p?x=1#a=2", Items{{"x", "1"}}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(components(text).queryItems(), expected) << text;
}

TEST(URLComponentsQueryItems, WriteEscapesNamesAndValuesExactly) {
    // "=" is escaped in a name but not in a value, because reading splits at the first "=" only:
    // "n&m=#" becomes "n%26m%3D%23", while "v&w=#" becomes "v%26w=%23".
    const std::pair<Items, std::string> cases[] = {
        {{{"a", "1"}, {"b", "2"}}, "a=1&b=2"},
        {{{"q", "two words"}}, "q=two%20words"},
        {{{"n&m=#", "v&w=#"}}, "n%26m%3D%23=v%26w=%23"},
        {{{"hdnea", "exp=1~acl=/*~hmac=ab,cd+ef:gh"}}, "hdnea=exp=1~acl=/*~hmac=ab,cd+ef:gh"},
        {{{"path", "/a/b?c@d!$'()*;"}}, "path=/a/b?c@d!$'()*;"},
        {{{"caf\xC3\xA9", "\xE2\x80\x99"}}, "caf%C3%A9=%E2%80%99"},
        {{{"pct", "100%"}}, "pct=100%25"},
        {{{"bad", "\"<>\\^`{|}[]"}}, "bad=%22%3C%3E%5C%5E%60%7B%7C%7D%5B%5D"},
        {{{"flag", std::nullopt}, {"empty", ""}, {"flag", std::nullopt}}, "flag&empty=&flag"},
        {{{"", "v"}}, "=v"},
        {{}, ""},
    };
    for (const auto& [items, expected] : cases) {
        auto c = components("https://api/v1");
        c.setQueryItems(items);
        EXPECT_EQ(c.percentEncodedQuery(), expected) << expected;
        // Stops the test here if there is no URL, since the next line dereferences it.
        ASSERT_TRUE(c.url().has_value()) << expected;
        EXPECT_EQ(c.url()->absoluteString(), "https://api/v1?" + expected);
        EXPECT_EQ(c.queryItems(), items) << expected;  // what is written reads back the same
    }

    auto c = components("https://api/v1?x=1#frag");
    c.setQueryItems(std::nullopt);
    EXPECT_EQ(c.string(), "https://api/v1#frag");
}

TEST(URLComponentsQueryItems, AppendingKeepsTheExistingQueryReEncoded) {
    // The old items are decoded and written again, so "a%2Fb+c" turns into "a/b+c": "/" needs no
    // escape in a query value. Order and the repeated "q" are kept.
    auto c = components("https://api/v1/search?apikey=k&q=a%2Fb+c&flag");
    c.appendQueryItems({{"page", "2"}, {"q", "x y"}});
    EXPECT_EQ(c.url()->absoluteString(), "https://api/v1/search?apikey=k&q=a/b+c&flag&page=2&q=x%20y");

    auto empty = components("https://api/v1");
    empty.appendQueryItems({{"a", "1"}});
    EXPECT_EQ(empty.string(), "https://api/v1?a=1");

    // An empty query reads as an empty list and is written back as "", so the trailing "?"
    // survives.
    auto trailing = components("https://api/v1?");
    trailing.appendQueryItems({});
    EXPECT_EQ(trailing.string(), "https://api/v1?");
}

TEST(URLComponentsURL, AbsentWhenThePartsCannotFormAURL) {
    URLComponents nothing;
    EXPECT_EQ(nothing.url(), std::nullopt);

    // Only the missing leading "/" stands in the way: the same parts form a URL once the path has
    // it.
    URLComponents relativeWithHost;
    relativeWithHost.setScheme("https");
    relativeWithHost.setHost("api.example.com");
    relativeWithHost.setPath("v1/shows");
    EXPECT_EQ(relativeWithHost.url(), std::nullopt);
    relativeWithHost.setPath("/v1/shows");
    EXPECT_EQ(relativeWithHost.url()->absoluteString(), "https://api.example.com/v1/shows");

    URLComponents doubleSlash;
    doubleSlash.setPath("//not-a-host");
    EXPECT_EQ(doubleSlash.url(), std::nullopt);

    // Without a scheme, "a" before the colon would be taken for one; with "urn" in front, the
    // colon belongs to the path.
    URLComponents colonFirst;
    colonFirst.setPath("a:b/c");
    EXPECT_EQ(colonFirst.url(), std::nullopt);
    colonFirst.setScheme("urn");
    EXPECT_EQ(colonFirst.url()->absoluteString(), "urn:a:b/c");
}

TEST(URLComponentsURL, SettersEscapeWhatTheyCannotHold) {
    URLComponents c;
    c.setScheme("http");
    c.setHost("my host");
    c.setPort(8080);
    // "?" and "#" must be escaped in a path, or they would start a query and a fragment; "%"
    // becomes "%25" so that decoding returns the text given.
    c.setPath("/a b/100%/caf\xC3\xA9?#");
    c.setFragment("sec tion");
    EXPECT_EQ(c.string(), "http://my%20host:8080/a%20b/100%25/caf%C3%A9%3F%23#sec%20tion");
    EXPECT_EQ(c.host(), "my host");
    EXPECT_EQ(c.path(), "/a b/100%/caf\xC3\xA9?#");
    const auto url = c.url();
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->host(), "my host");
    EXPECT_EQ(url->port(), 8080);

    // The brackets keep the colons of the address from being escaped, and clearing the port
    // removes ":8080".
    c.setHost("[::1]");
    c.setPort(std::nullopt);
    EXPECT_EQ(c.string(), "http://[::1]/a%20b/100%25/caf%C3%A9%3F%23#sec%20tion");

    c.setPercentEncodedQuery("a=%2F&b");
    EXPECT_EQ(c.queryItems(), (Items{{"a", "/"}, {"b", std::nullopt}}));
    // What remains is a relative reference: its path starts with a single "/", so it needs neither
    // scheme nor host.
    c.setHost(std::nullopt);
    c.setScheme(std::nullopt);
    c.setFragment(std::nullopt);
    EXPECT_EQ(c.string(), "/a%20b/100%25/caf%C3%A9%3F%23?a=%2F&b");
}

}  // namespace
}  // namespace foundation

namespace foundation {
namespace {

#ifndef NDEBUG
// EXPECT_DEATH runs its statement in a child process, so c is still empty for each line that
// follows. The two queries fail for different reasons: "%zz" is a broken escape, "a b" holds a raw
// space.
TEST(URLComponentsDeathTest, InvalidPartsAreMisuse) {
    URLComponents c;
    EXPECT_DEATH(c.setScheme("1http"), "invalid scheme");
    EXPECT_DEATH(c.setScheme("ht tp"), "invalid scheme");
    EXPECT_DEATH(c.setPort(70000), "invalid port");
    EXPECT_DEATH(c.setPercentEncodedQuery("a=%zz"), "invalid percent-encoded query");
    EXPECT_DEATH(c.setPercentEncodedQuery("a b"), "invalid percent-encoded query");
}
#endif

}  // namespace
}  // namespace foundation

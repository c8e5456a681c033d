#include "foundation/URL.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unordered_set>

#include "testing/TempDir.h"

namespace foundation {
namespace {

URL makeURL(std::string_view text) {
    auto parsed = URL::parse(text);
    if (!parsed) ADD_FAILURE() << "does not parse: " << text;
    return parsed.value_or(*URL::parse("invalid:"));
}

TEST(URLParse, AcceptsAbsoluteAndRelativeReferencesVerbatim) {
    const char* accepted[] = {
        "https://api.example.com/v1/shows?page=2#top",
        "HTTP://Example.COM/A/../B/./c",  // kept as written: no case change, no dot segments removed
        "bare",
        "//show/xyz",
        "/absolute/path",
        "?q=1",
        "#frag",
        "a:b",
        "mailto:someone@example.com",
        "http://127.0.0.1:8080/",
        "http://[::1]:8080/x",
        "http://user:pass@host/",
        "http://host/%20%E2%80%99",
        "http://host/path?",
        "http://host/path#",
        "http://host/?a=1&b=%2F&c=/:@!$'()*+,;=",
        "file:///tmp/x",
        "urn:isbn:0451450523",
    };
    for (const char* text : accepted) {
        const auto parsed = URL::parse(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(parsed->absoluteString(), text);
        EXPECT_EQ(parsed->relativeString(), text);
    }
}

TEST(URLParse, RefusesTextOutsideTheGrammar) {
    const char* refused[] = {
        "",
        "http://host/a b",
        "http://host/\"q\"",
        "http://host/<x>",
        "http://host/a\\b",
        "http://host/a^b",
        "http://host/a`b",
        "http://host/{id}",
        "http://host/a|b",
        "http://host/caf\xC3\xA9",
        "http://host/%",
        "http://host/%2",
        "http://host/%zz",
        "http://host/?q=%G1",
        "http://host/#a#b",
        "http://host:port/",
        "http://[::1/",
        "1http://host/",
        "http://host/\n",
        " http://host/",
    };
    for (const char* text : refused) EXPECT_FALSE(URL::parse(text).has_value()) << text;
}

struct AccessorCase {
    const char* text;
    std::optional<std::string> scheme;
    std::optional<std::string> host;
    std::optional<int> port;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

TEST(URLAccessors, SplitTheTextLikeFoundation) {
    const AccessorCase cases[] = {
        {"https://api.example.com:8443/v1/shows?page=2&x#top", "https", "api.example.com", 8443, "/v1/shows",
         "page=2&x", "top"},
        {"//show/xyz", std::nullopt, "show", std::nullopt, "/xyz", std::nullopt, std::nullopt},
        {"bare", std::nullopt, std::nullopt, std::nullopt, "bare", std::nullopt, std::nullopt},
        {"http://host", "http", "host", std::nullopt, "", std::nullopt, std::nullopt},
        {"http://host/", "http", "host", std::nullopt, "/", std::nullopt, std::nullopt},
        {"http://host/dir/", "http", "host", std::nullopt, "/dir", std::nullopt, std::nullopt},
        {"http://host/a?", "http", "host", std::nullopt, "/a", "", std::nullopt},
        {"http://host/a#", "http", "host", std::nullopt, "/a", std::nullopt, ""},
        {"http://h%C3%A9/a%20b/%E2%80%99?q=%20", "http", "h\xC3\xA9", std::nullopt, "/a b/\xE2\x80\x99", "q=%20",
         std::nullopt},
        {"http://host:/x", "http", "host", std::nullopt, "/x", std::nullopt, std::nullopt},
        {"http://[::1]:80/", "http", "::1", 80, "/", std::nullopt, std::nullopt},
        {"http://u:p@Host.Example/", "http", "Host.Example", std::nullopt, "/", std::nullopt, std::nullopt},
        {"file:///tmp/x.txt", "file", std::nullopt, std::nullopt, "/tmp/x.txt", std::nullopt, std::nullopt},
        {"mailto:a@b.c", "mailto", std::nullopt, std::nullopt, "a@b.c", std::nullopt, std::nullopt},
        {"?only=query", std::nullopt, std::nullopt, std::nullopt, "", "only=query", std::nullopt},
    };
    for (const auto& c : cases) {
        const URL u = makeURL(c.text);
        EXPECT_EQ(u.scheme(), c.scheme) << c.text;
        EXPECT_EQ(u.host(), c.host) << c.text;
        EXPECT_EQ(u.port(), c.port) << c.text;
        EXPECT_EQ(u.path(), c.path) << c.text;
        EXPECT_EQ(u.query(), c.query) << c.text;
        EXPECT_EQ(u.fragment(), c.fragment) << c.text;
    }
}

struct PathCase {
    const char* text;
    std::vector<std::string> segments;
    std::string last;
    std::string extension;
    std::string withoutExtension;
};

TEST(URLAccessors, PathComponentsAndExtensions) {
    const PathCase cases[] = {
        {"https://cdn/v/master.m3u8?token=a.b#t",
         {"v", "master.m3u8"},
         "master.m3u8",
         "m3u8",
         "https://cdn/v/master?token=a.b#t"},
        {"https://cdn/a//b/", {"a", "b"}, "b", "", "https://cdn/a//b/"},
        {"https://cdn/archive.tar.gz/", {"archive.tar.gz"}, "archive.tar.gz", "gz", "https://cdn/archive.tar/"},
        {"https://cdn/dir.d/file", {"dir.d", "file"}, "file", "", "https://cdn/dir.d/file"},
        {"https://cdn/.hidden", {".hidden"}, ".hidden", "", "https://cdn/.hidden"},
        {"https://cdn/trailing.", {"trailing."}, "trailing.", "", "https://cdn/trailing."},
        {"https://cdn/", {}, "/", "", "https://cdn/"},
        {"https://cdn", {}, "", "", "https://cdn"},
        {"https://cdn/a%2Fb%20c.txt", {"a/b c.txt"}, "a/b c.txt", "txt", "https://cdn/a%2Fb%20c"},
        {"bare.json", {"bare.json"}, "bare.json", "json", "bare"},
    };
    for (const auto& c : cases) {
        const URL u = makeURL(c.text);
        EXPECT_EQ(u.pathSegments(), c.segments) << c.text;
        EXPECT_EQ(u.lastPathComponent(), c.last) << c.text;
        EXPECT_EQ(u.pathExtension(), c.extension) << c.text;
        EXPECT_EQ(u.deletingPathExtension().absoluteString(), c.withoutExtension) << c.text;
    }
}

TEST(URLAppendingPathComponent, JoinsAndEscapesExactly) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"https://api/v1", "shows", "https://api/v1/shows"},
        {"https://api/v1/", "shows", "https://api/v1/shows"},
        {"https://api/v1", "/shows", "https://api/v1/shows"},
        {"https://api/v1/", "//shows", "https://api/v1/shows"},
        {"https://api", "shows", "https://api/shows"},
        {"https://api/v1", "a/b/", "https://api/v1/a/b/"},
        {"https://api/v1", "what?#", "https://api/v1/what%3F%23"},
        {"https://api/v1", "a b", "https://api/v1/a%20b"},
        {"https://api/v1", "100%", "https://api/v1/100%25"},
        {"https://api/v1", "show%2Fslug", "https://api/v1/show%252Fslug"},  // an escaped href is escaped again
        {"https://api/v1", "caf\xC3\xA9", "https://api/v1/caf%C3%A9"},
        {"https://api/v1", "!$&'()*+,;=:@-._~", "https://api/v1/!$&'()*+,;=:@-._~"},
        {"https://api/v1", "\"<>\\^`{|}[]", "https://api/v1/%22%3C%3E%5C%5E%60%7B%7C%7D%5B%5D"},
        {"https://api/v1", "", "https://api/v1"},
        {"https://api/v1/", "", "https://api/v1/"},
        {"https://api/v1?apikey=k&x=1", "shows", "https://api/v1/shows?apikey=k&x=1"},
        {"https://api/v1/?q#frag", "a", "https://api/v1/a?q#frag"},
        {"https://api/v1", "../..", "https://api/v1/../.."},
        {"https://api/v1", "/", "https://api/v1/"},
        {"bare", "x", "bare/x"},
        {"//show", "xyz", "//show/xyz"},
    };
    for (const auto& [base, component, expected] : cases) {
        const URL result = makeURL(base).appendingPathComponent(component);
        EXPECT_EQ(result.absoluteString(), expected) << base << " + " << component;
        // The result is a URL of its own: parsing its text gives the same parts.
        EXPECT_EQ(URL::parse(result.absoluteString()), result) << expected;
    }
    EXPECT_EQ(makeURL("https://api/v1").appendingPathComponent("a b").path(), "/v1/a b");
}

TEST(URLValue, AppendingAnEncodedPathKeepsItsEscapesAndRefusesWhatIsNotEncoded) {
    struct Case {
        const char* base;
        const char* encoded;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"https://api/v1", "video/a%2Fb%3Fc%25", "https://api/v1/video/a%2Fb%3Fc%25"},
        {"https://api/a%20b/", "x%2fy", "https://api/a%20b/x%2fy"},
        {"https://api/v1?k=1#f", "/a//b", "https://api/v1/a//b?k=1#f"},
        {"https://api/v1", "", "https://api/v1"},
        {"https://api/v1", "a b", std::nullopt},
        {"https://api/v1", "a?b", std::nullopt},
        {"https://api/v1", "a#b", std::nullopt},
        {"https://api/v1", "100%", std::nullopt},
        {"https://api/v1", "a%2", std::nullopt},
        {"https://api/v1", "a%zz", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto result = makeURL(c.base).appendingPercentEncodedPath(c.encoded);
        if (!c.expected) {
            EXPECT_FALSE(result) << c.encoded;
            continue;
        }
        ASSERT_TRUE(result) << c.encoded;
        EXPECT_EQ(result->absoluteString(), *c.expected);
        EXPECT_EQ(URL::parse(result->absoluteString()), *result);
    }
}

TEST(URLValue, ComparesAndHashesByText) {
    const URL a = makeURL("https://host/a");
    const URL sameText = makeURL("https://host/a");
    const URL otherCase = makeURL("HTTPS://host/a");
    EXPECT_EQ(a, sameText);
    EXPECT_NE(a, otherCase);
    EXPECT_LT(otherCase, a);
    std::unordered_set<URL> set{a, sameText, otherCase};
    EXPECT_EQ(set.size(), 2u);
    URL copy = a;
    copy = a.appendingPathComponent("b");
    EXPECT_EQ(a.absoluteString(), "https://host/a");
    EXPECT_EQ(copy.host(), "host");
}

TEST(URLValue, FileURLsAndMaskedDescription) {
    const URL plain = URL::file("/tmp/a b/c%d.txt");
    EXPECT_EQ(plain.absoluteString(), "file:///tmp/a%20b/c%25d.txt");
    EXPECT_TRUE(plain.isFileURL());
    EXPECT_EQ(plain.path(), "/tmp/a b/c%d.txt");
    EXPECT_FALSE(makeURL("https://x/").isFileURL());
    EXPECT_TRUE(makeURL("FILE:///x").isFileURL());

    testing_support::TempDir dir;
    const URL directory = URL::file(dir.path().string());
    EXPECT_EQ(directory.absoluteString().back(), '/');
    EXPECT_EQ(directory.path(), dir.path().string());

    EXPECT_EQ(makeURL("https://x/p?apikey=s3cret&page=1").description(), "https://x/p?apikey=***&page=1");
}

}  // namespace
}  // namespace foundation

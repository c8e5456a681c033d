// Addresses of variants, renditions and segments: resolved as written, the master's query kept to its own origin.
#include <gtest/gtest.h>

#include "media/detail/StreamLoader.h"

namespace media::detail {
namespace {

// The base splits into the authority "a", the path "/b/c/d;p" and the query "q", and each row
// shows which of these the reference replaces. For "../g" the merged path "/b/c/../g" loses "/c"
// and becomes "/b/g". Dots in a query or fragment are left as they are, since only paths go
// through dot removal.
TEST(ResolveReference, TheStandardsExamplesAgainstOneBase) {
    struct Case {
        const char* reference;
        const char* expected;
    };
    // RFC 3986 §5.4.1 and §5.4.2 (the strict reading of "http:g").
    const Case cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"g;x", "http://a/b/c/g;x"},
        {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../", "http://a/"},
        {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/./x", "http://a/b/c/g#s/./x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
        {"http:g", "http:g"},
    };
    // A reference that gives no result fails its row too, as an empty optional never equals a
    // string. The streamed reference names the failing row.
    for (const auto& c : cases)
        EXPECT_EQ(resolveReference("http://a/b/c/d;p?q", c.reference), c.expected) << c.reference;
}

// Covers what the single base above cannot: encoded characters, bases with a short or missing
// path, and input that is refused.
TEST(ResolveReference, KeepsWhatIsEncodedAndRemovesDotsAboveTheRoot) {
    struct Case {
        const char* base;
        const char* reference;
        // Optional so that a row can expect a refusal: a reference with spaces, or a base without
        // a scheme.
        std::optional<std::string> expected;
    };
    // An encoded slash does not split a segment, so "../y" removes "/v%2Fx" whole, and an encoded
    // ".." is plain text that removes nothing. In "//h/./x/../../../y" the first ".." takes "/x"
    // and the other two find nothing left, which gives "/y".
    const Case cases[] = {
        {"https://cdn.example/vod/A/master.m3u8", "a%2Fb/index.m3u8", "https://cdn.example/vod/A/a%2Fb/index.m3u8"},
        {"https://cdn.example/v%2Fx/master.m3u8", "../y/%2e%2E/i.m3u8", "https://cdn.example/y/%2e%2E/i.m3u8"},
        {"https://cdn.example/vod/master.m3u8", "sub%20titles/en.m3u8?k=a%26b",
         "https://cdn.example/vod/sub%20titles/en.m3u8?k=a%26b"},
        {"https://cdn.example/x", "http://a/../g", "http://a/g"},
        {"http://a/b/c", "//h/./x/../../../y", "http://h/y"},
        {"http://a/b", "../../g", "http://a/g"},
        {"http://a", "g", "http://a/g"},
        {"http://a/b", "not a reference", std::nullopt},
        {"relative/base", "g", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(resolveReference(c.base, c.reference), c.expected) << c.reference;
}

// Each row pairs a master with a variant URI. A change of host, scheme or port alone must be
// enough to keep the token back.
TEST(ResolveVariant, TheMastersQueryStaysOnItsOrigin) {
    struct Case {
        const char* master;
        const char* uri;
        const char* expected;
    };
    // The row with "CDN.example:443" still gets the token, because letter case and a default port
    // do not change the origin. A variant with its own query keeps just that one, and "#part" is
    // dropped before the token is added.
    const Case cases[] = {
        {"https://cdn.example/vod/A/m.m3u8?token=t", "720/index.m3u8",
         "https://cdn.example/vod/A/720/index.m3u8?token=t"},
        {"https://cdn.example/vod/A/m.m3u8?token=t", "720/i.m3u8?own=1", "https://cdn.example/vod/A/720/i.m3u8?own=1"},
        {"https://cdn.example/vod/A/m.m3u8?token=t", "https://CDN.example:443/x.m3u8",
         "https://CDN.example:443/x.m3u8?token=t"},
        {"https://cdn.example/vod/A/m.m3u8?token=t", "https://edge.example/x.m3u8", "https://edge.example/x.m3u8"},
        {"https://cdn.example/vod/A/m.m3u8?token=t", "//edge.example/x.m3u8", "https://edge.example/x.m3u8"},
        {"https://cdn.example/vod/A/m.m3u8?token=t", "http://cdn.example/x.m3u8", "http://cdn.example/x.m3u8"},
        {"https://cdn.example/vod/A/m.m3u8?token=t", "https://cdn.example:8443/x.m3u8",
         "https://cdn.example:8443/x.m3u8"},
        {"https://cdn.example/vod/A/m.m3u8?token=t", "a%2Fb.m3u8#part", "https://cdn.example/vod/A/a%2Fb.m3u8?token=t"},
        {"https://cdn.example/vod/A/m.m3u8", "../../../B/x.m3u8", "https://cdn.example/B/x.m3u8"},
    };
    for (const auto& c : cases) {
        const auto master = foundation::URL::parse(c.master);
        // ASSERT rather than EXPECT, since the optional is dereferenced next; a failure here also
        // ends the test before the remaining rows.
        ASSERT_TRUE(master) << c.master;
        const auto resolved = resolveVariant(*master, c.uri);
        ASSERT_TRUE(resolved) << c.uri;
        // Compares the exact text, which shows that lower-casing and port filling serve the origin
        // comparison only and never alter the URL returned.
        EXPECT_EQ(resolved->absoluteString(), c.expected) << c.uri;
    }
}

}  // namespace
}  // namespace media::detail

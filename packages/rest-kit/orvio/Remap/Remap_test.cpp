/*
 * Checks how Remap and ProductAlert treat absent, null and wrongly typed members, feeding JSON
 * texts through decodeText and looking at either the decoded value or the error. Remap is driven
 * by a table of cases; ProductAlert by one full record and two lists of soft and hard faults.
 */
#include "rest-kit/orvio/Remap/Remap.h"

#include <gtest/gtest.h>

#include "rest-kit/orvio/ProductAlert/ProductAlert.h"
#include "rest-kit/orvio/Support/TestDecode.h"

namespace restkit {
namespace {

using testing::decodeText;

TEST(Remap, Decoding) {
    struct Case {
        const char* json;
        bool decodes;
        const char* status;
        const char* api;
        const char* deeplink;
    };
    // A null href counts as absent and gives "", but a number in its place fails the decode. The
    // three expected texts matter only in rows that decode.
    const Case cases[] = {
        {R"({"status":"ok","_links":{"api":{"href":"/v2/collection/120"},"deeplink":{"href":"/collection/120"}},"x":1})",
         true, "ok", "/v2/collection/120", "/collection/120"},
        {R"({"_links":{"api":{},"deeplink":{"href":null,"x":1}}})", true, "", "", ""},
        {R"({"status":null,"_links":{"api":{"href":""},"deeplink":{}}})", true, "", "", ""},
        {R"({"status":1,"_links":{"api":{},"deeplink":{}}})", false, "", "", ""},
        {R"({"status":"ok"})", false, "", "", ""},
        {R"({"_links":null})", false, "", "", ""},
        {R"({"_links":{}})", false, "", "", ""},
        {R"({"_links":{"deeplink":{}}})", false, "", "", ""},
        {R"({"_links":{"api":{"href":2},"deeplink":{}}})", false, "", "", ""},
        {R"([])", false, "", "", ""},
    };
    for (const Case& c : cases) {
        auto r = decodeText<Remap>(c.json);
        ASSERT_EQ(bool(r), c.decodes) << c.json;
        if (!r) continue;
        EXPECT_EQ(r->status, c.status);
        EXPECT_EQ(r->apiHref, c.api);
        EXPECT_EQ(r->deeplinkHref, c.deeplink);
    }
    // "deeplink" is read before "api".
    auto both = decodeText<Remap>(R"({"_links":{}})");
    // Both inner objects are missing here, so the path in the error shows which one was asked for
    // first.
    EXPECT_EQ(json::describePath(both.error().codingPath), "_links.deeplink");
}

// An empty status stays a present "", while the soft faults below leave it unset.
TEST(ProductAlert, Decoding) {
    auto a = decodeText<ProductAlert>(R"({"id":"a1","title":"T","message":"M","status":"","link":{"href":"/x"}})");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, "");
    EXPECT_EQ(a->link->href, "/x");
    // The first link is an object without an href, the second is plain text, and the third sits
    // under "_links", where decode() does not look.
    for (const char* soft : {R"({"id":"a","title":"T","message":"M","status":3,"link":{"title":"no href"}})",
                             R"({"id":"a","title":"T","message":"M","status":null,"link":"x"})",
                             R"({"id":"a","title":"T","message":"M","_links":{"link":{"href":"/x"}}})"}) {
        auto s = decodeText<ProductAlert>(soft);
        ASSERT_TRUE(s) << soft;
        EXPECT_FALSE(s->status || s->link) << soft;
    }
    // In turn: no message, a null title, a numeric id.
    for (const char* bad : {R"({"id":"a","title":"T"})", R"({"id":"a","title":null,"message":"M"})",
                            R"({"id":1,"title":"T","message":"M"})"}) {
        EXPECT_FALSE(decodeText<ProductAlert>(bad)) << bad;
    }
}

}  // namespace
}  // namespace restkit

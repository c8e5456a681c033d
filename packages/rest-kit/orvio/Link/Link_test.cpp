/*
 * Checks that a link stands or falls with its "href" and that a failure reports the right kind of
 * error.
 */
#include "rest-kit/orvio/Link/Link.h"

#include <gtest/gtest.h>

#include "rest-kit/orvio/Support/TestDecode.h"

namespace restkit {
namespace {

using testing::decodeText;

TEST(Link, HrefIsTheOnlyRequiredMember) {
    auto only = decodeText<Link>(R"({"href":"/show/x"})");
    ASSERT_TRUE(only);
    EXPECT_EQ(only->href, "/show/x");
    EXPECT_FALSE(only->id);
    EXPECT_FALSE(only->title);
    EXPECT_TRUE(only->tags.empty());

    // An empty href is still a text and passes. The id 5 is dropped, since a link's id, unlike an
    // image's, is not taken from a number.
    auto soft = decodeText<Link>(R"({"href":"","id":5,"title":"T","tags":["a","b"]})");
    ASSERT_TRUE(soft);
    EXPECT_EQ(soft->href, "");
    EXPECT_FALSE(soft->id);
    EXPECT_EQ(soft->title, "T");
    EXPECT_EQ(soft->tags, (std::vector<std::string>{"a", "b"}));
}

TEST(Link, FailsWithoutATextHref) {
    using Kind = json::DecodingError::Kind;
    struct Case {
        const char* json;
        Kind kind;
    };
    // The kind tells a missing key, a null and a wrong type apart. The last case is a text where
    // the whole link should be an object, which also counts as a type mismatch.
    const Case cases[] = {
        {R"({"id":"1","title":"T"})", Kind::KeyNotFound},
        {R"({"href":null})", Kind::ValueNotFound},
        {R"({"href":3})", Kind::TypeMismatch},
        {R"("x")", Kind::TypeMismatch},
    };
    for (const Case& c : cases) {
        auto l = decodeText<Link>(c.json);
        ASSERT_FALSE(l) << c.json;
        EXPECT_EQ(l.error().kind, c.kind) << c.json;
    }
}

}  // namespace
}  // namespace restkit

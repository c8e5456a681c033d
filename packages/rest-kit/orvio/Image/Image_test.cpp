/*
 * Checks how Image decodes and how OrvioSubtype matches its raw texts. The image tests pass JSON
 * through decodeText, assert whether it decoded, then look at the members. A bad member costs that
 * member alone, while a value that is not an object costs the image and the list around it.
 */
#include "rest-kit/orvio/Image/Image.h"

#include <gtest/gtest.h>

#include "rest-kit/orvio/Image/OrvioSubtype.h"
#include "rest-kit/orvio/Support/TestDecode.h"

namespace restkit {
namespace {

using testing::decodeText;

TEST(Image, EmptyObjectDecodesWithEverythingAbsent) {
    auto i = decodeText<Image>("{}");
    ASSERT_TRUE(i);
    EXPECT_FALSE(i->id || i->url || i->accessibilityText || i->type || i->aspectRatio || i->width || i->height ||
                 i->altText);
    EXPECT_TRUE(i->tags.empty());
}

TEST(Image, IdIsANumberOrAText) {
    struct Case {
        const char* json;
        std::optional<std::string> id;
    };
    // A number is kept when it reads as an unsigned integer: 42 gives "42", while -1 and 1.5 leave
    // the id absent and the image still decodes.
    const Case cases[] = {
        {R"({"id":42})", "42"},         {R"({"id":"fox"})", "fox"},      {R"({"id":null})", std::nullopt},
        {R"({"id":-1})", std::nullopt}, {R"({"id":1.5})", std::nullopt}, {R"({"id":true})", std::nullopt},
    };
    for (const Case& c : cases) {
        auto i = decodeText<Image>(c.json);
        ASSERT_TRUE(i) << c.json;
        EXPECT_EQ(i->id, c.id) << c.json;
    }
}

TEST(Image, SoftMembersFallBackOneByOne) {
    // The tags fall back as a whole, so the 3 takes "child" with it. The width is a text here and
    // is not converted to 640.
    auto i = decodeText<Image>(
        R"({"url":"u","width":"640","height":480,"tags":["child",3],"type":7,"altText":"Red fox","accessibilityText":"Fox"})");
    ASSERT_TRUE(i);
    EXPECT_EQ(i->url, "u");
    EXPECT_FALSE(i->width);
    EXPECT_EQ(i->height, 480u);
    EXPECT_TRUE(i->tags.empty());
    EXPECT_FALSE(i->type);
    EXPECT_EQ(i->altText, "Red fox");
    EXPECT_EQ(i->accessibilityText, "Fox");
}

TEST(Image, AvatarListFailsOnOneNonObject) {
    EXPECT_TRUE(decodeText<std::vector<Image>>(R"([{"id":1},{"id":"2"}])"));
    // A plain list has no soft fallback for its elements: the text "x" fails the list although the
    // first image is good.
    EXPECT_FALSE(decodeText<std::vector<Image>>(R"([{"id":1},"x"])"));
    EXPECT_FALSE(decodeText<Image>(R"([])"));
    EXPECT_FALSE(decodeText<Image>("null"));
}

TEST(OrvioSubtype, MatchesExactly) {
    EXPECT_EQ(fromRaw<OrvioSubtype>("promo"), OrvioSubtype::Promo);
    // Case and spaces count, so "Promo" and " promo" find no entry.
    for (const char* text : {"Promo", " promo", "", "movie"}) EXPECT_FALSE(fromRaw<OrvioSubtype>(text)) << text;
    for (OrvioSubtype s : allCases<OrvioSubtype>()) EXPECT_EQ(fromRaw<OrvioSubtype>(toRaw(s)), s);
}

}  // namespace
}  // namespace restkit

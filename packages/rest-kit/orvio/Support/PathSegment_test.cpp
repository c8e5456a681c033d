/*
 * Checks that an identifier stays within one path segment, that dot names are refused, and that a
 * longer path keeps its slashes.
 */
#include "rest-kit/orvio/Support/PathSegment.h"

#include <gtest/gtest.h>

namespace restkit {
namespace {

TEST(PathSegment, EncodesEverythingThatWouldLeaveTheSegment) {
    struct Case {
        const char* identifier;
        const char* encoded;
    };
    // In "../x" only the slash changes, which is enough to keep the text in one segment. The last
    // case encodes each UTF-8 byte of its accented letter separately.
    const Case cases[] = {
        {"HRBL0103", "HRBL0103"},
        {"harbour-lights_2.x~", "harbour-lights_2.x~"},
        {"a/b", "a%2Fb"},
        {"a?b#c", "a%3Fb%23c"},
        {"100%", "100%25"},
        {"a,b", "a%2Cb"},
        {"two words", "two%20words"},
        {"../x", "..%2Fx"},
        {"caf\xC3\xA9", "caf%C3%A9"},
    };
    for (const Case& c : cases) EXPECT_EQ(encodePathSegment(c.identifier), c.encoded) << c.identifier;
}

TEST(PathSegment, RefusesEmptyAndDotIdentifiers) {
    EXPECT_FALSE(isUsableSegment(""));
    EXPECT_FALSE(isUsableSegment("."));
    EXPECT_FALSE(isUsableSegment(".."));
    // Only the exact names "." and ".." are refused; dots elsewhere are ordinary characters.
    EXPECT_TRUE(isUsableSegment("..."));
    EXPECT_TRUE(isUsableSegment("a.b"));
}

TEST(PathSegment, MultiSegmentPathKeepsItsSeparators) {
    EXPECT_EQ(encodePathKeepingSeparators("/shows/harbour lights"), "/shows/harbour%20lights");
    // The comma stays here, while `encodePathSegment` turns it into "%2C".
    EXPECT_EQ(encodePathKeepingSeparators("a?b/c#d/e,f"), "a%3Fb/c%23d/e,f");
    EXPECT_EQ(encodePathKeepingSeparators("//x"), "//x");
    EXPECT_EQ(encodePathKeepingSeparators(""), "");
}

}  // namespace
}  // namespace restkit

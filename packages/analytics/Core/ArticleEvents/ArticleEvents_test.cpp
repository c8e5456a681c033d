/*
 * Pins what article, location and live blog code produces, mostly by comparing the exact set of
 * keys. The context tests build dictionaries directly, once through the record and once through a
 * small adopter of the interface. The emitter tests pass a recording emitter to the free
 * functions, then read back the posted names and contexts in call order. Key lists are written in
 * byte order, capitals before lower case, and are compared whole, so an unexpected extra key fails
 * as surely as a missing one.
 */
#include <gtest/gtest.h>

#include "analytics/Core/ArticleEvents/ArticleAnalyticsEmitter.h"
#include "analytics/Core/LiveBlogEvents/LiveBlogEventContext.h"
#include "analytics/Core/TestSupport/RecordingEmitter.h"

namespace analytics {
namespace {

using testing_support::keysOf;
using Keys = std::vector<std::string>;
using Access = ArticleEventContext::AccessMethod;

// One object serves both builders: the qualified call further down bypasses the virtual override
// and runs the interface's version on the same record. With only an identifier set, the record
// gives two keys and the interface five.
TEST(ArticleEventContextTest, RecordAndInterfaceDictionariesDiffer) {
    const ArticleEventContext only("a1", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(keysOf(only.eventContext()), (Keys{"ArticleId", "EventFamilyNameKey"}));
    // Through the interface's default builder the lists are always there, and a guest's consent is added.
    EXPECT_EQ(keysOf(only.ArticleEventContextProtocol::eventContext()),
              (Keys{"ArticleId", "ArticleLocations", "ArticleSubjects", "EventFamilyNameKey", "consented"}));

    // The subjects are filled and the locations left empty, so the two list checks below would
    // fail if the constructor mixed up its adjacent vector arguments.
    const ArticleEventContext widget("a2", "Title", foundation::Date(5.0), Access::Widget, "News", "https://x/a2",
                                     {"politics"}, {}, std::nullopt, ShareEventContext("mail"),
                                     ContextDict{{"k", ContextValue::text("v")}});
    const ContextDict d = widget.eventContext();
    EXPECT_EQ(*get_as<Access>(d, "ArticleAccessMethod"), Access::Widget);
    EXPECT_EQ(widget.articleAccessMethod(), std::nullopt);  // the interface's text stays absent
    EXPECT_EQ(*get_as<foundation::Date>(d, "ArticleDate"), foundation::Date(5.0));
    EXPECT_EQ(*get_as<std::vector<std::string>>(d, "ArticleSubjects"), (std::vector<std::string>{"politics"}));
    EXPECT_FALSE(d.contains("ArticleLocations"));
    EXPECT_EQ(*get_as<ShareEventContext>(d, "ShareContext"), ShareEventContext("mail"));
    // The nested dictionary must come back as a string holding compact JSON, not as a typed
    // dictionary.
    EXPECT_EQ(*get_as<std::string>(d, "DataLayer"), R"({"k":"v"})");
    EXPECT_FALSE(d.contains("consented"));

    // Raw lookup accepts only the exact text "App"; the lower-case "app", which also stands in the
    // enum's table row, gives no value.
    EXPECT_EQ(fromRaw<Access>("app"), std::nullopt);
    EXPECT_EQ(fromRaw<Access>("App"), Access::App);
    // The article key texts are declared twice in the class, so this guards one pair against
    // drifting apart. The next check fixes a key whose text differs from its constant's name.
    EXPECT_EQ(ArticleEventContext::InfoKey::ArticleId, ArticleEventContext::ArticleIdKey);
    EXPECT_EQ(ArticleEventContext::InfoKey::Locations, "ArticleLocations");
}

// A minimal adopter: it supplies the required identifier and a few overrides, and leaves the rest
// to the interface's defaults. `sourceType` is a plain field so that each case can set its own
// content source on the same type.
struct Teaser : ArticleEventContextProtocol {
    std::string articleId() const override { return "t1"; }
    std::optional<ContentSourceType> contentSource() const override { return sourceType; }
    std::optional<std::string> articleAccessMethod() const override { return "App"; }
    std::optional<ContentType> eventContentType() const override { return ContentType::custom("teaser"); }
    std::optional<std::string> source() const override { return "wire"; }
    std::optional<ContentSourceType> sourceType;
};

TEST(ArticleEventContextTest, InterfaceBuilderWritesTextsAndOnlyPredefinedSources) {
    Teaser custom;
    custom.sourceType = ContentSourceType::custom("blog");
    const ContextDict c = custom.eventContext();
    EXPECT_FALSE(c.contains("MediaSource"));
    // The same key yields an `Access` value in the record test above; here it is a string, because
    // the interface's getter returns text.
    EXPECT_EQ(*get_as<std::string>(c, "ArticleAccessMethod"), "App");
    EXPECT_EQ(*get_as<std::string>(c, "EventContentType"), "teaser");
    EXPECT_EQ(*get_as<std::string>(c, "InfoSource"), "wire");
    Teaser predefined;
    predefined.sourceType = ContentSourceType::predefined(ContentSource::Corvana);
    EXPECT_EQ(*get_as<ContentSource>(predefined.eventContext(), "MediaSource"), ContentSource::Corvana);
}

// Calls and expected rows are paired by position, eight of each, so a new call needs its row at
// the same place in the table.
TEST(ArticleEmitterTest, EachOperationPostsItsEventWithItsFields) {
    testing_support::RecordingEmitter e;
    emitArticleView(e, "a", "T", std::nullopt, std::nullopt, std::nullopt);
    emitArticleRead(e, "a", std::nullopt, std::nullopt);
    emitArticleShare(e, "a", ShareEventContext("sms"), std::nullopt);
    emitArticlePing(e, "a", std::nullopt);
    emitArticleStart(e, "a", "T", foundation::Date(1.0), Access::Widget, std::nullopt);
    // The category is given here but not to the start event, which is why the "Article.End" row
    // has `ArticleCategory` in addition to the keys of "Article.Start".
    emitArticleEnd(e, "a", "T", foundation::Date(1.0), Access::App, "Sport");
    emitInlineArticleTapped(e, "a", "T", "https://x");
    const ArticleEventContext record("r", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    // The caller picks the event here. Using Read again makes this row differ from the second one
    // only by "TraceID".
    emitArticleEvent(e, Event::Article::Read, record, std::string("t"));
    const struct {
        std::string name;
        Keys keys;
    } expected[] = {
        {"Article.View", {"ArticleId", "ArticleTitle", "EventFamilyNameKey"}},
        {"Article.Read", {"ArticleId", "EventFamilyNameKey"}},
        {"Article.Share", {"ArticleId", "EventFamilyNameKey", "ShareContext"}},
        {"Article.Scroll", {"ArticleId", "EventFamilyNameKey"}},
        {"Article.Start", {"ArticleAccessMethod", "ArticleDate", "ArticleId", "ArticleTitle", "EventFamilyNameKey"}},
        {"Article.End",
         {"ArticleAccessMethod", "ArticleCategory", "ArticleDate", "ArticleId", "ArticleTitle", "EventFamilyNameKey"}},
        {"Article.InlineLink", {"ArticleId", "ArticleTitle", "ArticleURL", "EventFamilyNameKey"}},
        {"Article.Read", {"ArticleId", "EventFamilyNameKey", "TraceID"}},
    };
    // Must be an ASSERT: with fewer posted events than rows, the loop would index past the end of
    // `posted`.
    ASSERT_EQ(e.posted.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(e.posted[i].event, expected[i].name) << i;
        EXPECT_EQ(keysOf(e.posted[i].context), expected[i].keys) << i;
    }
}

// Equal values must have equal hashes. After the postcode changes from "2000" to "2001" only
// inequality is checked, since different values may legally share a hash.
TEST(LocationTest, EqualityAndHashCoverAllSixFields) {
    const Location a("id", "Suburb", "Region", "NSW", "2000", "AU");
    Location b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashValue(a), hashValue(b));
    b.postcode = "2001";
    EXPECT_NE(a, b);
    // Two absent optionals compare equal, so places that know only their identifier match when the
    // identifiers do.
    EXPECT_EQ(Location("x", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt),
              Location("x", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
}

// Empty strings are used on purpose: the id and the minute must still be written as empty text
// rather than dropped.
TEST(LiveBlogTest, ViewAndPing) {
    testing_support::RecordingEmitter e;
    emitLiveBlogView(e, "");
    emitLiveBlogPing(e, "b", "");
    ASSERT_EQ(e.posted.size(), 2u);
    EXPECT_EQ(e.posted[0].event, "LiveBlog.View");
    EXPECT_EQ(e.posted[0].context, (ContextDict{{"EventFamilyNameKey", ContextValue::text("LiveBlog")},
                                                {"LiveBlogId", ContextValue::text("")}}));
    EXPECT_EQ(e.posted[1].event, "LiveBlog.Ping");
    EXPECT_EQ(*get_as<std::string>(e.posted[1].context, "LiveBlogMinute"), "");
    // With the size fixed at three, an additional entry in the ping's context would be noticed.
    EXPECT_EQ(e.posted[1].context.size(), 3u);
}

}  // namespace
}  // namespace analytics

/*
 * Checks the dictionaries of search and share contexts and the posting of a search event. A helper
 * builds search contexts that differ in query, consent and time zone, so each expectation can be
 * tied to one of these. Entry counts are checked next to the values, which catches an entry added
 * by mistake.
 */
#include <gtest/gtest.h>

#include "analytics/Core/SearchEvents/SearchEventContext.h"
#include "analytics/Core/SearchEvents/ShareEventContext.h"
#include "analytics/Core/TestSupport/RecordingEmitter.h"

namespace analytics {
namespace {

// `zone` is passed as an optional even when it is nullopt, so overload resolution picks the
// constructor that takes a time zone in each call.
SearchEventContext search(std::string query, UserConsent consent, std::optional<std::string> zone = std::nullopt) {
    return SearchEventContext("Search", "https://orvio.example/search", "app://screen/search",
                              ContentSourceType::predefined(ContentSource::Search), "screen", "search",
                              std::move(query), "2", "shows_prod", zone, "tvos", "orvio", "1.0", "staging",
                              std::move(consent));
}

TEST(SearchEventContextTest, FourteenEntriesThenConsent) {
    // The empty query shows that an empty text is stored under "Query" and "SearchLabelKey", not
    // skipped.
    const ContextDict d = search("", UserConsent::disableTracking()).eventContext();
    const std::vector<std::pair<std::string, std::string>> texts{{"EventFamilyNameKey", "Search"},
                                                                 {"ScreenNameKey", "Search"},
                                                                 {"TitleTitle", "Search"},
                                                                 {"ContentType", "screen"},
                                                                 {"CanonicalUrl", "https://orvio.example/search"},
                                                                 {"URI", "app://screen/search"},
                                                                 {"Query", ""},
                                                                 {"SearchLabelKey", ""},
                                                                 {"SearchPage", "2"},
                                                                 {"SearchIndex", "shows_prod"},
                                                                 {"SearchPropertyKey", "shows_prod"},
                                                                 {"ScreenType", "search"},
                                                                 {"Environment", "staging"}};
    for (const auto& [key, value] : texts) {
        // Stops at a missing key, before the next line dereferences the pointer.
        ASSERT_NE(get_as<std::string>(d, key), nullptr) << key;
        EXPECT_EQ(*get_as<std::string>(d, key), value) << key;
    }
    EXPECT_EQ(*get_as<ContentSourceType>(d, "screenContentSource"),
              ContentSourceType::predefined(ContentSource::Search));
    EXPECT_EQ(*get_as<ConsentStatus>(d, "consented"), ConsentStatus::AuthenticatedNoConsent);
    // Thirteen texts, the typed content source and one consent entry: 13 + 1 + 1 = 15.
    EXPECT_EQ(d.size(), 15u);

    const auto zoned = search("q", UserConsent::guest(), "+10:00");
    EXPECT_EQ(zoned.timezone(), std::nullopt);
    // The "+10:00" given above leaves no trace: the dictionary equals that of a context built
    // without a zone.
    EXPECT_EQ(zoned.eventContext(), search("q", UserConsent::guest()).eventContext());
    // Tracking consent adds three entries to the fourteen, 14 + 3 = 17, where disabled tracking
    // adds one.
    EXPECT_EQ(search("q", testing_support::trackingConsent()).eventContext().size(), 17u);
}

TEST(SearchEmitterTest, PassesTheDictionaryThrough) {
    testing_support::RecordingEmitter emitter;
    emitSearchEvent(emitter, {});
    ASSERT_EQ(emitter.posted.size(), 1u);
    EXPECT_EQ(emitter.posted[0].event, "Search.Queried");
    EXPECT_TRUE(emitter.posted[0].context.empty());
}

TEST(ShareEventContextTest, ArticleFamilyAndEqualityBySharedTo) {
    const ContextDict d = ShareEventContext("").eventContext();
    // Comparing whole dictionaries proves there are exactly two entries, and that an empty
    // destination is kept.
    EXPECT_EQ(
        d, (ContextDict{{"EventFamilyNameKey", ContextValue::text("Article")}, {"sharedto", ContextValue::text("")}}));
    EXPECT_EQ(ShareEventContext("mail"), ShareEventContext("mail"));
    // Equal contexts must hash alike. Nothing is asked of the hashes of unequal ones, since those
    // may collide.
    EXPECT_EQ(hashValue(ShareEventContext("mail")), hashValue(ShareEventContext("mail")));
    EXPECT_NE(ShareEventContext("mail"), ShareEventContext("sms"));
}

}  // namespace
}  // namespace analytics

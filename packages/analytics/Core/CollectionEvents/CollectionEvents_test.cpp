/*
 * Checks the collection record from its dictionary to the posted event. Two builders supply a
 * standard item and a standard rail, and each test changes only the arguments it cares about. The
 * dictionary test reads the record back by type, the table test compares variants with the
 * standard rail, and the last test posts through a recording emitter and inspects what it kept.
 */
#include <gtest/gtest.h>

#include "analytics/Core/CollectionEvents/CollectionEventContext.h"
#include "analytics/Core/TestSupport/RecordingEmitter.h"

namespace analytics {
namespace {

CollectionItem item(std::string id, std::optional<std::string> recipe = std::nullopt) {
    return CollectionItem(std::move(id), std::move(recipe), MediaType::Show, ContentSource::Orvio);
}

// The fields that are not parameters stay fixed, so two rails can differ only in items, variant,
// content type, consent or launch context.
CollectionEventContext rail(std::vector<CollectionItem> items = {item("a"), item("b")}, std::string variant = "v",
                            std::optional<std::string> type = "rail", UserConsent consent = UserConsent::guest(),
                            std::optional<CollectionLaunchContext> launch = std::nullopt) {
    return CollectionEventContext(ContentSource::Orvio, "c1", std::move(variant), "m1", "Popular", "orvio://home", 2,
                                  std::move(items), std::move(launch), std::move(type), std::move(consent));
}

TEST(CollectionEventContextTest, DictionaryCarriesTheWholeRecord) {
    const auto context = rail();
    const ContextDict d = context.eventContext();
    // The whole key list is compared, so a guest consent must add "consented" and nothing else,
    // with no account entry.
    EXPECT_EQ(testing_support::keysOf(d),
              (std::vector<std::string>{"CollectionEventContext.Key.Info", "EventFamilyNameKey", "consented"}));
    EXPECT_EQ(*get_as<std::string>(d, "EventFamilyNameKey"), "Collection");
    EXPECT_EQ(*get_as<ConsentStatus>(d, "consented"), ConsentStatus::Guest);
    const auto* back = get_as<CollectionEventContext>(d, "CollectionEventContext.Key.Info");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back, context);
    EXPECT_EQ(back->contentType(), "rail");
    EXPECT_EQ(back->items().size(), 2u);
    EXPECT_EQ(back->listPosition(), 2);

    // With a tracking consent the same record also carries the account id, even though its item
    // list is empty.
    const ContextDict tracked = rail({}, "v", "rail", testing_support::trackingConsent("acc")).eventContext();
    EXPECT_EQ(*get_as<std::string>(tracked, "accountId"), "acc");
}

TEST(CollectionEventContextTest, EqualityAndHashFollowTheHashedFields) {
    // Each row differs from the default `rail()` in the aspect it names, and `equal` is the
    // expected answer for both equality and hash.
    const struct {
        const char* what;
        CollectionEventContext other;
        bool equal;
    } cases[] = {
        {"content type and consent take no part",
         rail({item("a"), item("b")}, "v", std::nullopt, testing_support::trackingConsent()), true},
        {"item order counts", rail({item("b"), item("a")}), false},
        {"empty variant still counts", rail({item("a"), item("b")}, ""), false},
        {"recipe present against absent", rail({item("a", "r"), item("b")}), false},
        {"launch context counts",
         rail({item("a"), item("b")}, "v", "rail", UserConsent::guest(), CollectionLaunchContext("deeplink", 0)),
         false},
    };
    const auto base = rail();
    for (const auto& c : cases) {
        EXPECT_EQ(base == c.other, c.equal) << c.what;
        // Equal records must hash alike. For the unequal rows this also expects different hashes,
        // which holds for these fixed inputs but is not a general promise of hashing.
        EXPECT_EQ(base.hashValue() == c.other.hashValue(), c.equal) << c.what;
    }
    EXPECT_EQ(CollectionLaunchContext("x", 1), CollectionLaunchContext("x", 1));
    EXPECT_EQ(CollectionLaunchContext("x", 1).hashValue(), CollectionLaunchContext("x", 1).hashValue());
}

TEST(CollectionEmitterTest, PostsCollectionView) {
    testing_support::RecordingEmitter emitter;
    // A rail without items still produces exactly one event.
    const auto empty = rail({});
    emitCollectionShown(emitter, empty);
    ASSERT_EQ(emitter.posted.size(), 1u);
    EXPECT_EQ(emitter.posted[0].event, "Collection.View");
    EXPECT_EQ(emitter.posted[0].context, empty.eventContext());
}

}  // namespace
}  // namespace analytics

// Collection analytics identities of catalogue records and the once-per-appearance register.
#include <gtest/gtest.h>

#include <memory>

#include "rest-kit/orvio/Series/Series.h"
#include "rest-kit/orvio/Show/Show.h"
#include "rest-kit/orvio/Video/Video.h"
#include "shared/Analytics/CollectionItemAnalytics.h"

namespace orvio {
namespace {

using analytics::MediaType;

// The helpers return shared pointers to the base item type, so the code under test has to find the
// concrete type by itself. A nullopt id builds a show that is recognised but has nothing to
// report.
restkit::MixedCollection::Item showItem(std::optional<std::uint64_t> id) {
    restkit::Show::Fields f;
    f.showId = id;
    return std::make_shared<const restkit::Show>(std::move(f));
}
restkit::MixedCollection::Item videoItem(std::optional<std::string> id) {
    restkit::Video::Fields f;
    f.videoId = std::move(id);
    return std::make_shared<const restkit::Video>(std::move(f));
}
// Takes a plain string, as no case here needs a series without an id.
restkit::MixedCollection::Item seriesItem(std::string id) {
    restkit::Series::Fields f;
    f.seriesId = std::move(id);
    return std::make_shared<const restkit::Series>(std::move(f));
}

TEST(CollectionItemAnalytics, RecordsDescribeThemselves) {
    EXPECT_EQ(collectionItemAnalytics(*showItem(123))->contentId, "123");
    // The arrow already needs an engaged result: the show is recognised, and just its identifier
    // is missing.
    EXPECT_EQ(collectionItemAnalytics(*showItem(std::nullopt))->contentId, std::nullopt);
    EXPECT_EQ(collectionItemAnalytics(*seriesItem("s-9"))->mediaType, MediaType::Show)
        << "a series is reported as a show";
    EXPECT_EQ(collectionItemAnalytics(*videoItem("v1"))->mediaType, MediaType::Video);
    restkit::MixedCollection collection;
    collection.collectionId = "c1";
    // A collection passed by its own type picks the overload that returns a plain value, so there
    // is no optional to unwrap.
    EXPECT_EQ(collectionItemAnalytics(collection).mediaType, MediaType::Collection);
    EXPECT_EQ(collectionItemAnalytics(collection).contentId, "c1");

    // Five entries go in and three pairs come out: the show without an id and the null pointer are
    // dropped, and the rest keep their order, with the numeric id 7 turned into "7".
    const auto pairs =
        asContentIdMediaType({showItem(7), showItem(std::nullopt), nullptr, videoItem("v1"), seriesItem("s2")});
    const std::vector<std::pair<std::string, MediaType>> expected{
        {"7", MediaType::Show}, {"v1", MediaType::Video}, {"s2", MediaType::Show}};
    EXPECT_EQ(pairs, expected);
}

TEST(CollectionViewEventIndexTracker, EachKeyOnceUntilReset) {
    CollectionViewEventIndexTracker tracker;
    EXPECT_FALSE(tracker.contains("rail"));
    tracker.add("rail");
    // The repeated add must be harmless; `contains` cannot show whether a second copy was stored,
    // so what is checked is membership.
    tracker.add("rail");
    EXPECT_TRUE(tracker.contains("rail"));
    EXPECT_FALSE(tracker.contains("Rail")) << "exact comparison";
    tracker.reset();
    EXPECT_FALSE(tracker.contains("rail"));
}

}  // namespace
}  // namespace orvio

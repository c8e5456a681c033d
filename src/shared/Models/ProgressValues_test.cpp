// The progress values model (case-insensitive lookups, expired content, the continue-watching collection) and the
// collection helpers (blocked collections, saved stream order).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rest-kit/orvio/Video/Video.h"
#include "shared/Models/CollectionHelpers.h"
#include "shared/Models/JEXProgressValuesModel.h"
#include "shared/Testing/ConfigTestSupport.h"
#include "testing/MainLoopTest.h"

namespace orvio {
namespace {

// Only the house number is set, since the lookups by item in these tests read nothing else.
restkit::MixedCollection::Item collectionVideo(std::optional<std::string> houseNumber) {
    restkit::Video::Fields fields;
    fields.houseNumber = std::move(houseNumber);
    return std::make_shared<const restkit::Video>(std::move(fields));
}

// Shows an absent house number as "-", so that a failed comparison can tell it from an empty one.
// The items are dereferenced unchecked, so none may be null.
std::vector<std::string> houseNumbers(const std::vector<restkit::MixedCollection::Item>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item->houseNumber().value_or("-"));
    return out;
}

TEST(JEXProgressValuesModel, LooksUpWithoutRegardToCase) {
    const JEXProgressValuesModel model({{"ZW1234A", {300, true}}}, std::nullopt);
    // The calls go through the interface to exercise the virtual overrides that screens and cards
    // use.
    const ProgressValuesProvider& provider = model;
    EXPECT_EQ(provider.progressTime("zw1234a"), 300u);
    EXPECT_EQ(provider.progressIsDone("zw1234a"), true);
    EXPECT_EQ(provider.progressTime(std::nullopt), std::nullopt);
    EXPECT_EQ(provider.progressIsDone(std::nullopt), std::nullopt);
    // An unknown house number must give no value at all, not 0 or false, which would read as a
    // real entry.
    EXPECT_EQ(provider.progressTime("ZW9999"), std::nullopt);
    EXPECT_EQ(provider.progressIsDone("ZW9999"), std::nullopt);
}

TEST(JEXProgressValuesModel, ExpiredContentWhenFewerItemsCameBackThanEntries) {
    struct Case {
        int entries;
        std::optional<int> items;
        bool expected;
    };
    // With a size of 20, 25 entries and 18 items mean that something expired. 20 items fill the
    // rail, 15 entries could never have filled it, and absent items give no answer. The last case
    // sits on the boundary: 20 entries are just enough, and an empty list still counts as present.
    const std::vector<Case> cases{
        {25, 18, true}, {25, 20, false}, {15, 10, false}, {25, std::nullopt, false}, {20, 0, true}};
    for (const Case& c : cases) {
        JEXProgressValuesModel model;
        // The running number keeps the keys distinct; equal keys would collapse in the map and
        // make the entry count too small.
        for (int i = 0; i < c.entries; ++i) model.progressValues["HN" + std::to_string(i)] = {10, false};
        // The items may all be alike because only their number is compared.
        if (c.items)
            model.aggregationItems = std::vector<restkit::MixedCollection::Item>(*c.items, collectionVideo("X"));
        EXPECT_EQ(model.hasExpiredContent(20), c.expected) << c.entries << " entries";
    }
}

TEST(JEXProgressValuesModel, ContinueWatchingCollection) {
    // The list is present but empty, which must give no collection, just as an absent list does.
    JEXProgressValuesModel model({}, std::vector<restkit::MixedCollection::Item>{});
    EXPECT_FALSE(model.asAggregationModel());
    model.aggregationItems = std::vector{collectionVideo("A"), collectionVideo("B")};
    const ProgressValuesProvider& provider = model;
    auto collection = provider.asAggregationModel();
    // An assertion rather than an expectation, because the lines below dereference the result.
    ASSERT_TRUE(collection);
    EXPECT_EQ(collection->title, "Continue Watching");
    EXPECT_EQ(collection->href, "/continue-watching");
    // The model passes only a title, a path and the items, so the type and the missing identifier
    // checked here come from the collection's own constructor.
    EXPECT_EQ(collection->type, restkit::MixedCollectionType::Standard);
    EXPECT_FALSE(collection->collectionId);
    EXPECT_EQ(houseNumbers(collection->items()), (std::vector<std::string>{"A", "B"}));
}

TEST(CollectionHelpers, ReorderStreamsPutsSavedStreamsFirstInSavedOrder) {
    struct Case {
        std::vector<std::optional<std::string>> items;
        std::vector<std::string> order;
        std::vector<std::string> expected;
    };
    // In the first case a, b and c get positions 0, 1 and 2 and are sorted accordingly, while x
    // has no position and goes last. In the second nothing matches, so the incoming order stays.
    const std::vector<Case> cases{
        {{"c", "x", "a", "b"}, {"a", "b", "c"}, {"a", "b", "c", "x"}},
        {{"x", "y"}, {"a"}, {"x", "y"}},
        {{"y", std::nullopt, "a"}, {"a", ""}, {"a", "-", "y"}},  // no house number counts as ""
        {{"b", "a", "b"}, {"a", "b", "a"}, {"a", "b", "b"}},     // the first position counts
    };
    for (const Case& c : cases) {
        std::vector<restkit::MixedCollection::Item> items;
        for (const auto& hn : c.items) items.push_back(collectionVideo(hn));
        EXPECT_EQ(houseNumbers(reorderStreams(items, c.order)), c.expected);
    }
}

class FilteredCollectionsTest : public testing_support::MainLoopTest {};

// Blocked entries stand first and in the middle of the input, and the rest must keep their order.
TEST_F(FilteredCollectionsTest, BlockedCollectionsAreRemovedWhereverTheyStand) {
    testing::ConfigFixture fixture;
    fixture.remote->set("blockedCollections", R"({"collectionIds": ["blocked", "gone"]})");
    auto config = fixture.make();
    // The title serves as a label for each collection, since one of them has no identifier to be
    // recognised by.
    auto collection = [](std::optional<std::string> id, std::string title) {
        restkit::MixedCollection c;
        c.collectionId = std::move(id);
        c.title = std::move(title);
        return c;
    };
    // "Blocked" stays because the match is case-sensitive, and the collection without an
    // identifier stays because there is nothing to match.
    const std::vector<restkit::MixedCollection> input{collection("blocked", "1"), collection(std::nullopt, "2"),
                                                      collection("kept", "3"), collection("gone", "4"),
                                                      collection("Blocked", "5")};
    std::vector<std::string> titles;
    for (const auto& c : filteredCollections(input, *config)) titles.push_back(c.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"2", "3", "5"}));
}

}  // namespace
}  // namespace orvio

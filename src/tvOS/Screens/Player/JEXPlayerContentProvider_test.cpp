#include "tvOS/Screens/Player/JEXPlayerContentProvider.h"

#include <gmock/gmock.h>

#include "rest-kit/orvio/MixedCollection/MixedCollection.h"
#include "rx/TestSubscriber.h"
#include "shared/Networking/OrvioAPIContext.h"
#include "shared/Testing/AppTest.h"
#include "tvOS/Testing/AppManagersTest.h"

namespace orvio {
namespace {

restkit::Video providerTestVideo(const std::string& houseNumber) {
    restkit::Video::Fields fields;
    fields.houseNumber = houseNumber;
    return restkit::Video(fields);
}

std::vector<std::string> providerTestHouseNumbers(const std::vector<restkit::Video>& videos) {
    std::vector<std::string> out;
    for (const auto& v : videos) out.push_back(v.houseNumber().value_or("-"));
    return out;
}

TEST(JEXPlayerContentProviderSorting, RotatesToThePlayedVideo) {
    const std::vector<restkit::Video> videos = {providerTestVideo("A"), providerTestVideo("B"), providerTestVideo("C"),
                                                providerTestVideo("D")};
    struct Case {
        const char* playing;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"C", {"C", "D", "A", "B"}},
        {"A", {"A", "B", "C", "D"}},
        {"d", {"D", "A", "B", "C"}},  // letter case does not matter
    };
    for (const auto& c : cases) {
        auto sorted = JEXPlayerContentProviderProtocol::sortedBy(videos, c.playing);
        ASSERT_TRUE(sorted) << c.playing;
        EXPECT_EQ(providerTestHouseNumbers(*sorted), c.expected) << c.playing;
    }
    EXPECT_FALSE(JEXPlayerContentProviderProtocol::sortedBy(videos, "E"));
    EXPECT_FALSE(JEXPlayerContentProviderProtocol::sortedBy({restkit::Video(restkit::Video::Fields{})}, ""));
}

class JEXPlayerContentProviderTest : public testing::WithAppManagers<testing::AppTest> {
protected:
    void SetUp() override {
        WithAppManagers::SetUp();
        context = std::make_shared<OrvioAPIContext>();  // over the environment's configuration
    }

    std::shared_ptr<const restkit::Context> context;
    JEXPlayerDefaultContentProvider provider;

    void routePath(const std::string& piece, Answer answer) {
        fake->route(
            [piece](const foundation::URLRequest& r) {
                return r.url().absoluteString().find(piece) != std::string::npos;
            },
            std::move(answer));
    }
};

TEST_F(JEXPlayerContentProviderTest, ACollectionKeepsItsVideosRotatedAndAHeldModelIsReused) {
    routePath("/v3/collection/77", Answer::json(200, R"({"title":"Picks","id":"77","description":"d","items":[
        {"_entity":"video","_links":{},"houseNumber":"A"},{"_entity":"show","_links":{}},
        {"_entity":"video","_links":{},"houseNumber":"B"},{"_entity":"video","_links":{},"houseNumber":"C"}]})"));
    rx::TestSubscriber<std::optional<JEXPlayerPlaylistModel>, JEXPlayerError> loaded(
        provider.playlistCollectionPublisher(context, "77", "b", std::nullopt));
    ASSERT_TRUE(runUntil([&] { return loaded.isCompleted(); }));
    ASSERT_EQ(loaded.valueCount(), 1u);
    const auto model = loaded.values()[0];
    ASSERT_TRUE(model);
    EXPECT_EQ(model->title, "Picks");
    EXPECT_EQ(providerTestHouseNumbers(model->sortedItems), (std::vector<std::string>{"B", "C", "A"}));

    // Held with the same id: no request (the strict session would fail), not rotated again.
    JEXPlayerPlaylistModel held = *model;
    held.collectionId = "77";
    rx::TestSubscriber<std::optional<JEXPlayerPlaylistModel>, JEXPlayerError> reused(
        provider.playlistCollectionPublisher(context, "77", "C", held));
    ASSERT_EQ(reused.valueCount(), 1u);
    EXPECT_EQ(providerTestHouseNumbers(reused.values()[0]->sortedItems), (std::vector<std::string>{"B", "C", "A"}));

    // A held model of another collection and no collection asked for: no playlist, no request.
    rx::TestSubscriber<std::optional<JEXPlayerPlaylistModel>, JEXPlayerError> none(
        provider.playlistCollectionPublisher(context, std::nullopt, "C", held));
    ASSERT_EQ(none.valueCount(), 1u);
    EXPECT_FALSE(none.values()[0]);
    EXPECT_TRUE(none.isFinished());
}

TEST_F(JEXPlayerContentProviderTest, FailuresBecomePlayerErrors) {
    routePath("/v3/collection/88", Answer::status(500));
    routePath("/v2/video/", Answer::json(200, R"({"_entity":"video","_links":{},"houseNumber":"HN1"})"));
    routePath("/auth/hls/sign", Answer::status(200, ""));
    routePath("/v2/nownext/", Answer::status(500));

    rx::TestSubscriber<std::optional<JEXPlayerPlaylistModel>, JEXPlayerError> collection(
        provider.playlistCollectionPublisher(context, "88", "hn1", std::nullopt));
    rx::TestSubscriber<JEXPlayerTokenAndVideo, JEXPlayerError> pair(
        provider.fetchAuthTokenAndVideo(OrvioAuth::singleton(), 0, "key", context, "hn1"));
    rx::TestSubscriber<restkit::NowNext, foundation::ErrorPtr> nowNext(*provider.loadNowNextInfo("hn1", 5, *context));
    ASSERT_TRUE(runUntil([&] { return collection.isCompleted() && pair.isCompleted() && nowNext.isCompleted(); }));
    EXPECT_EQ(collection.failure(), JEXPlayerError::viewModelCouldNotLoad());
    // An empty token fails the pair even though the video loaded.
    EXPECT_EQ(pair.failure(), JEXPlayerError::authenticationError("Error retrieving video id\n hn1"));
    EXPECT_EQ(pair.valueCount(), 0u);
    ASSERT_TRUE(nowNext.failure());
    EXPECT_NE((*nowNext.failure())->domain(), "JEXPlayerError");  // passed through unchanged
}

}  // namespace
}  // namespace orvio

/*
 * Runs the player's token and video loader against locally started services and checks one success
 * and two refusals. The suite starts the services once from the "local" environment; the test then
 * begins three loads on one shared context and waits for them together. The refused loads each
 * differ from the good one in a single argument, so each failure can be tied to that argument.
 */
#include "shared/Player/JEXPlayerTokenAndVideoLoader.h"

#include <gmock/gmock.h>

#include "rx/TestSubscriber.h"
#include "shared/Networking/OrvioAPIContext.h"
#include "shared/Testing/AppServicesTest.h"

namespace orvio {
namespace {

// Against the stand-in services: the signer's request passes their checks, and the token opens the stream.
class JEXPlayerTokenAndVideoLoaderTest : public testing::AppServicesTest {
protected:
    // The "local" values must be in the options before startServices, which takes them by move.
    static void SetUpTestSuite() {
        auto options = serviceOptions();
        auto environments = testing::bundleEnvironments();
        options.settings.values = environments->entry("local")->values;
        startServices(std::move(options));
    }
};

TEST_F(JEXPlayerTokenAndVideoLoaderTest, TheTokenAndVideoComeFromTheServices) {
    auto context = std::make_shared<OrvioAPIContext>();
    rx::TestSubscriber<JEXPlayerTokenAndVideo, JEXPlayerError> pair(
        JEXPlayerTokenAndVideoLoader::fetchAuthTokenAndVideo(OrvioAuth::singleton(), 0, OrvioAuth::configuredSecret(),
                                                             context, "hrbl0103"));
    rx::TestSubscriber<JEXPlayerTokenAndVideo, JEXPlayerError> wrongKey(
        JEXPlayerTokenAndVideoLoader::fetchAuthTokenAndVideo(OrvioAuth::singleton(), 0, "NotTheServicesKey0000000000",
                                                             context, "hrbl0103"));
    rx::TestSubscriber<JEXPlayerTokenAndVideo, JEXPlayerError> stale(
        JEXPlayerTokenAndVideoLoader::fetchAuthTokenAndVideo(OrvioAuth::singleton(), -3600,
                                                             OrvioAuth::configuredSecret(), context, "hrbl0103"));
    // A failed load counts as completed too, so this wait ends for the two refusals as well.
    ASSERT_TRUE(runUntil([&] { return pair.isCompleted() && wrongKey.isCompleted() && stale.isCompleted(); }));
    ASSERT_EQ(pair.valueCount(), 1u) << (pair.failure() ? pair.failure()->description() : "");
    // The id goes in as hrbl0103 and comes back in upper case, in the token and in the video's
    // house number.
    EXPECT_THAT(pair.values()[0].token, ::testing::MatchesRegex("v1-[0-9]+-HRBL0103-[0-9a-f]{32}"));
    EXPECT_EQ(pair.values()[0].video.houseNumber(), "HRBL0103");
    ASSERT_TRUE(wrongKey.failure());
    EXPECT_EQ(wrongKey.failure()->kind, JEXPlayerError::Kind::authenticationError);
    ASSERT_TRUE(stale.failure());
    EXPECT_EQ(stale.failure()->kind, JEXPlayerError::Kind::authenticationError);
}

}  // namespace
}  // namespace orvio

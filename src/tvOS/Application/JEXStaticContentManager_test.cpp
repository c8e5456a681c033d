// Static content against the stand-in services: descriptors, sized pictures, and the built-in descriptors when the
// location cannot be read.
#include "tvOS/Application/JEXStaticContentManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "dispatch/Queue.h"
#include "net/TLSTrust.h"
#include "services/Server.h"
#include "shared/Testing/ConfigTestSupport.h"
#include "testing/LocalServices.h"
#include "testing/MainLoopTest.h"
#include "testing/TestPaths.h"

namespace orvio {
namespace {

using Manager = JEXStaticContentManager;

TEST(JEXStaticContentManagerSizes, TheSizeSegmentReplacesTheNativeMarker) {
    const StaticImageDescriptor image{"https://img.example/images/i/static/a-16x9.png", 1920, 1080, std::nullopt};
    // For the height, 540 * 1920 / 1080 = 960. For both dimensions each is rounded to the nearest
    // whole number: 400.4 to 400 and 225.6 to 226.
    const std::pair<Manager::Size, std::optional<std::string>> cases[] = {
        {Manager::Width{800}, "https://img.example/images/800/static/a-16x9.png"},
        {Manager::Height{540}, "https://img.example/images/960x540/static/a-16x9.png"},
        {Manager::Both{400.4, 225.6}, "https://img.example/images/400x226/static/a-16x9.png"},
        {Manager::Width{0}, std::nullopt},
        {Manager::Height{-1}, std::nullopt},
        {Manager::Both{std::nan(""), 10}, std::nullopt},
    };
    for (const auto& [size, expected] : cases) EXPECT_EQ(Manager::sizedURL(image, size), expected);
    // The address has no "/i/", so there is no place for the size even though the width is valid.
    EXPECT_EQ(Manager::sizedURL({"https://img.example/images/static/a.png", 1, 1, std::nullopt}, Manager::Width{8}),
              std::nullopt);
    // A height alone needs the descriptor's aspect, which dimensions of zero cannot give.
    EXPECT_EQ(Manager::sizedURL({image.url, 0, 0, std::nullopt}, Manager::Height{10}), std::nullopt);
}

// One local server serves the whole suite, while each test builds its own manager with the
// static-content location it wants to try.
class JEXStaticContentManagerTest : public testing_support::MainLoopTest {
protected:
    static void SetUpTestSuite() {
        orvio::services::Options options;
        options.fixtures = ::orvio::testing::servicesFixturesDir();
        options.seed = 7;
        server_ = testing_support::startLocalServices(std::move(options));
        ASSERT_NE(server_, nullptr);
    }
    static void TearDownTestSuite() { server_.reset(); }

    // Makes a manager whose configuration has a single environment with the given location. A
    // "{services}" in it stands for the server's origin, which is passed to the parser because the
    // port is known only at run time.
    std::shared_ptr<Manager> manager(const std::string& staticBase) {
        auto settings = JEXEnvironmentSettings::parse(
            R"({"environments":{"production":{"type":"production","catalogueHost":"c.example",)"
            R"("staticContentBaseUrl":")" +
                staticBase + R"("}}})",
            server_->origin());
        EXPECT_TRUE(settings.has_value());
        JEXConfig::Dependencies d;
        d.localStorage = fixture.storage;
        d.unitTestHost = true;
        d.environments = std::make_shared<const JEXEnvironmentSettings>(std::move(*settings));
        return Manager::make(JEXConfig::make(std::move(d)));
    }
    std::optional<StaticImage> tutorial(Manager& m, Manager::Size size) {
        // The outer optional tells whether the completion ran, the inner one whether it brought a
        // picture. A plain optional would confuse "no picture" with "not yet".
        std::optional<std::optional<StaticImage>> result;
        m.linkAccountTutorialImage(size, [&](std::optional<StaticImage> image) {
            EXPECT_TRUE(dispatch::isMainThread());
            result = std::move(image);
        });
        EXPECT_TRUE(runUntil([&] { return result.has_value(); }, std::chrono::seconds(20)));
        // A completion that never ran reads as no picture here; the expectation above has already
        // reported it.
        return result.value_or(std::nullopt);
    }

    testing::ConfigFixture fixture;
    static inline testing_support::LocalServicesPtr server_;
};

// The letters stand at positions 1 to 3 of the eight-byte PNG signature, and the size check
// demands content beyond it before they are read.
bool isPNG(const foundation::Data& bytes) {
    return bytes.size() > 8 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
}

TEST_F(JEXStaticContentManagerTest, TheTutorialAtTheRequestedWidthAndTheBackgrounds) {
    auto m = manager("{services}/static/tv/");
    auto image = tutorial(*m, Manager::Width{800});
    ASSERT_TRUE(image.has_value());
    // The built-in descriptor names another file, so this address shows that the server's
    // descriptor was read. The alternative text below is the same in both and could not tell them
    // apart.
    EXPECT_EQ(image->url, server_->origin() + "/images/800/static/activate-qr.png");
    EXPECT_EQ(image->descriptor.altText, "Enter the code on your phone");
    EXPECT_TRUE(isPNG(image->bytes));

    std::optional<std::vector<StaticImage>> backgrounds;
    m->upliftBackgroundImage([&](std::vector<StaticImage> images) { backgrounds = std::move(images); });
    ASSERT_TRUE(runUntil([&] { return backgrounds.has_value(); }, std::chrono::seconds(20)));
    // The built-in list has a single background, so more than one can only come from the served
    // descriptor.
    EXPECT_GT(backgrounds->size(), 1u);
    for (const auto& background : *backgrounds) EXPECT_TRUE(isPNG(background.bytes)) << background.url;
}

TEST_F(JEXStaticContentManagerTest, AnUnreadableDescriptorFallsBackToTheBuiltInOne) {
    // The directory holds no descriptor, but the location's origin is still the running server, so
    // the built-in picture can be downloaded from it.
    auto m = manager("{services}/static/nowhere/");
    auto image = tutorial(*m, Manager::Height{540});
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->url, server_->origin() + "/images/960x540/static/link-tutorial-16x9.png");

    // Pictures that cannot be downloaded give none, still on the main queue.
    auto broken = manager("https://127.0.0.1:1/static/tv/");
    // The built-in picture is addressed on the same unreachable origin as the descriptor, so the
    // fallback fails too and the result is empty. The helper checks the thread.
    EXPECT_FALSE(tutorial(*broken, Manager::Width{800}).has_value());
}

}  // namespace
}  // namespace orvio

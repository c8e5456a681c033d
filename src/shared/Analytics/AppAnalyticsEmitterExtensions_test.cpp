// The watchlist module event and the unstructured event behind its switch.
#include <gtest/gtest.h>

#include "analytics/Core/TestSupport/RecordingEmitter.h"
#include "shared/Analytics/AppAnalyticsEmitterExtensions.h"
#include "shared/Testing/AppTest.h"
#include "shared/Testing/ConfigTestSupport.h"

namespace orvio {
namespace {

// Built on AppTest because the watchlist context reads the consent of the shared profile manager,
// and the second test uses the fixture's config.
class WatchlistEventTest : public testing::AppTest {};

TEST_F(WatchlistEventTest, AddingAndRemovingDifferOnlyWhereTheVocabularyDoes) {
    struct Case {
        bool adding;
        std::string button, label, property, title;
        bool predefinedLabel;
    };
    // One row for each value of isAdding. The last column differs because adding has a predefined
    // label, whereas removing uses a custom text.
    const std::vector<Case> cases{
        {true, "add_to_watch_list", "add_to_watch_list", "added", "Add to watchlist", true},
        {false, "remove_from_watch_list", "remove_from_watch_list", "removed", "Remove from watchlist", false},
    };
    for (const Case& c : cases) {
        // The title holds spaces and a slash, so any escaping on the way into the URI would show.
        const auto context =
            watchlistEventContext(c.adding, "Bluey / Season 2", "https://orvio.example/", std::nullopt);
        EXPECT_EQ(context.event(), analytics::Event::Module::Interact);
        ASSERT_TRUE(context.interactedElement());
        EXPECT_EQ(context.label().value(), c.label);
        // A custom label has no predefined name, so a null pointer here tells the two kinds apart
        // even where their texts would match.
        EXPECT_EQ(context.label().predefinedName() != nullptr, c.predefinedLabel);
        EXPECT_EQ(context.action().value(), "interact");
        ASSERT_NE(context.action().customText(), nullptr);
        EXPECT_EQ(context.property(), c.property);
        EXPECT_EQ(context.uri(), "orvio://show/Bluey / Season 2") << "the title stands unchanged";
        EXPECT_EQ(context.canonicalURL(), "https://orvio.example/");
        EXPECT_EQ(context.screenType(), "show");
        EXPECT_EQ(context.humanReadableTitle(), c.title);
        EXPECT_EQ(context.contentSource(), analytics::ContentSourceType::predefined(analytics::ContentSource::Orvio));
    }
    // The loop checked the context alone; this part sends one through the emitter and looks at
    // what was posted.
    analytics::testing_support::RecordingEmitter recorder;
    emitWatchlistEvent(recorder, true, "Bluey", "https://orvio.example/", std::nullopt);
    ASSERT_EQ(recorder.posted.size(), 1u);
    EXPECT_EQ(recorder.posted[0].event, "Module.Interact");
}

TEST_F(WatchlistEventTest, UnstructuredEventOnlyWhenEnabled) {
    analytics::testing_support::RecordingEmitter recorder;
    emitUnstructuredEventIfEnabled(recorder, *config, "player_opened", std::nullopt);
    EXPECT_TRUE(recorder.posted.empty()) << "off by default";

    testing::ConfigFixture fixture;
    // The switch is set in the remote values before the configuration is made from them.
    fixture.remote->set("emitUnstructuredEventEnabled", "true");
    const auto enabled = fixture.make();
    emitUnstructuredEventIfEnabled(recorder, *enabled, "player_opened", std::nullopt);
    // The same recorder served the disabled call above, so a count of one also confirms that call
    // posted nothing.
    ASSERT_EQ(recorder.posted.size(), 1u);
    EXPECT_EQ(recorder.posted[0].event, "App.unstructured");
}

}  // namespace
}  // namespace orvio

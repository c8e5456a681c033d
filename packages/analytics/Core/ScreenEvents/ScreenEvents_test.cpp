/*
 * Checks which entries screen events carry and under which names they are posted. The context
 * tests turn a record or a stub screen into a dictionary and compare its keys and typed values.
 * The emitter tests call the free functions on a recording emitter and read back names and
 * dictionaries by position, so the order of calls matters. The bus test sends screen, collection,
 * module and search events through a default-constructed emitter and reads them from a bus
 * recorder instead.
 */
#include <gtest/gtest.h>

#include "analytics/Core/ScreenEvents/ScreenEventContext.h"
#include "analytics/Core/TestSupport/RecordingEmitter.h"

namespace analytics {
namespace {

using testing_support::keysOf;
using Keys = std::vector<std::string>;

TEST(ScreenEventContextTest, RecordDictionary) {
    const auto source = ContentSourceType::custom("web");
    // The whole key list is compared, so an extra entry fails as well as a missing one. The
    // expected keys stand in byte order, capitals before lower case, which puts
    // "screenContentSource" last.
    EXPECT_EQ(keysOf(ScreenEventContext("Home", source).eventContext()),
              (Keys{"EventFamilyNameKey", "ScreenNameKey", "screenContentSource"}));

    const RenderContext render(ContentSource::Orvio, MediaType::Show, "r1", "gen");
    const ScreenEventContext full("Home", source, "Tile", ContextDict{}, render, std::nullopt);
    const ContextDict d = full.eventContext();
    EXPECT_EQ(*get_as<std::string>(d, "EventFamilyNameKey"), "Screen");
    EXPECT_EQ(*get_as<ContentSourceType>(d, "screenContentSource"), source);
    EXPECT_EQ(*get_as<std::string>(d, "screenItemTappedNameKey"), "Tile");
    // An empty dictionary still counts as metadata and serialises to "{}", whereas the
    // two-argument context above has no "metaData" key at all.
    EXPECT_EQ(*get_as<std::string>(d, "metaData"), "{}");
    EXPECT_EQ(*get_as<RenderContext>(d, "RenderContext"), render);
    // The last constructor argument is nullopt, and the key is left out instead of holding an
    // empty text.
    EXPECT_FALSE(d.contains("LinkReferrer"));

    // The typed ContentSource inside the metadata cannot be serialised. The whole "metaData" entry
    // is then dropped, while the context itself is still built.
    const ScreenEventContext unserialisable("Home", source, std::nullopt,
                                            ContextDict{{"x", ContextValue::typed(ContentSource::App)}});
    EXPECT_FALSE(unserialisable.eventContext().contains("metaData"));
}

// Stub screen with a fixed identity and four fields that a test may set. Left alone, the optionals
// are empty and `places` has no elements, which is the `bare` case below.
struct ScreenInfo : ScreenEventContextProtocol {
    std::string screenID() const override { return "home"; }
    std::string title() const override { return "Home"; }
    std::string type() const override { return "aggregation"; }
    std::string uri() const override { return "app://screen/home"; }
    std::optional<ContentSourceType> contentSource() const override { return source; }
    std::optional<foundation::URL> canonicalURL() const override { return url; }
    std::vector<std::string> locations() const override { return places; }
    std::optional<bool> audioDescriptionEnabled() const override { return audio; }

    std::optional<ContentSourceType> source;
    std::optional<foundation::URL> url;
    std::vector<std::string> places;
    std::optional<bool> audio;
};

TEST(ScreenContextDictionaryTest, BuildsOnTheCommonParameters) {
    ScreenInfo bare;
    const ContextDict d = bare.eventContext();
    EXPECT_EQ(keysOf(d), (Keys{"EventFamilyNameKey", "ScreenNameKey", "ScreenType", "TitleTitle", "URI", "consented",
                               "screenContentSource"}));
    // An unset content source does not drop its key: nullopt becomes the predefined Unknown. The
    // unset URL, locations and audio flag, by contrast, leave no key in the list above.
    EXPECT_EQ(*get_as<ContentSourceType>(d, "screenContentSource"),
              ContentSourceType::predefined(ContentSource::Unknown));
    EXPECT_EQ(*get_as<std::string>(d, "TitleTitle"), "Home");
    EXPECT_EQ(*get_as<std::string>(d, "ScreenType"), "aggregation");

    ScreenInfo rich;
    rich.source = ContentSourceType::predefined(ContentSource::Orvio);
    rich.url = foundation::URL::parse("https://orvio.example/home");
    rich.places = {"Sydney"};
    // Set to false, not left empty: the entry must appear and hold false, because presence depends
    // on the optional and not on the flag's value.
    rich.audio = false;
    const ContextDict r = rich.eventContext();
    EXPECT_EQ(*get_as<std::string>(r, "CanonicalUrl"), "https://orvio.example/home");
    EXPECT_EQ(*get_as<std::vector<std::string>>(r, "ArticleLocations"), (std::vector<std::string>{"Sydney"}));
    EXPECT_FALSE(r.contains("ArticleSubjects"));
    EXPECT_EQ(*get_as<bool>(r, "AudioDescriptionEnabled"), false);
    // "MediaSource" holds the plain ContentSource enum, while "screenContentSource" holds the
    // ContentSourceType around it, so each is read back as its own type.
    EXPECT_EQ(*get_as<ContentSource>(r, "MediaSource"), ContentSource::Orvio);
}

TEST(ScreenEmitterTest, OperationsPostTheirEventsThroughTheGivenEmitter) {
    testing_support::RecordingEmitter emitter;
    const ScreenInfo info;
    const auto source = ContentSourceType::predefined(ContentSource::App);
    // The calls cover a screen with and without a trace id, loose values and a ready-made
    // dictionary. Their order fixes the indexes used below: the "t-1" call is p[1] and "Sign out"
    // is p[5].
    emitScreenViewEvent(emitter, info, std::nullopt);
    emitScreenViewEvent(emitter, info, std::string("t-1"));
    emitScreenItemTappedEvent(emitter, info, std::nullopt);
    emitScreenViewEvent(emitter, info);
    emitScreenViewEvent(emitter, "Settings", source, std::nullopt, std::nullopt);
    emitScreenItemTappedEvent(emitter, "Settings", source, "Sign out");
    emitScreenItemTappedEvent(emitter, ContextDict{});

    const auto& p = emitter.posted;
    // ASSERT ends the test on a wrong count; the indexed reads up to p[6] could otherwise run past
    // the end.
    ASSERT_EQ(p.size(), 7u);
    const std::vector<std::string> names{"Screen.Viewed", "Screen.Viewed",     "Screen.ItemTapped", "Screen.Viewed",
                                         "Screen.Viewed", "Screen.ItemTapped", "Screen.ItemTapped"};
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(p[i].event, names[i]) << i;
    EXPECT_EQ(p[0].context, info.eventContext());
    // A trace id is applied on top of the screen's dictionary. With nullopt, as in p[0], the
    // dictionary equals the plain one.
    EXPECT_EQ(p[1].context, withTraceID(info.eventContext(), std::string("t-1")));
    EXPECT_EQ(p[3].context, info.eventContext());
    EXPECT_EQ(*get_as<std::string>(p[4].context, "ScreenNameKey"), "Settings");
    EXPECT_EQ(*get_as<std::string>(p[5].context, "screenItemTappedNameKey"), "Sign out");
    EXPECT_EQ(*get_as<std::string>(p[5].context, "EventFamilyNameKey"), "Screen");
    // The dictionary overload adds nothing, not even the family name, so an empty dictionary
    // arrives empty.
    EXPECT_TRUE(p[6].context.empty());
}

TEST(ScreenEmitterTest, AScreenDecoratesItsEventsByWrappingTheEmitItWasGiven) {
    testing_support::RecordingEmitter recorder;
    const AnalyticsEmitter given = recorder.emitter();
    // The wrapper captures `given` by value and so holds its own emitter to forward to. The
    // incoming dictionary is const, hence the copy before the mark is set.
    const AnalyticsEmitter decorated([given](std::string_view name, const ContextDict& context) {
        ContextDict marked = context;
        marked.set("marked", ContextValue::boolean(true));
        given.emit(name, marked);
    });
    emitScreenViewEvent(decorated, "Settings", ContentSourceType::predefined(ContentSource::App), std::nullopt,
                        std::nullopt);
    ASSERT_EQ(recorder.posted.size(), 1u);
    EXPECT_EQ(recorder.posted[0].event, "Screen.Viewed");
    // Mark and screen name must both be there: the wrapper adds to the dictionary that the emit
    // function built and does not replace it.
    EXPECT_TRUE(recorder.posted[0].context.contains("marked"));
    EXPECT_EQ(*get_as<std::string>(recorder.posted[0].context, "ScreenNameKey"), "Settings");
}

}  // namespace
}  // namespace analytics

#include "analytics/Core/CollectionEvents/CollectionEventContext.h"
#include "analytics/Core/ModuleEvents/ModuleEventContext.h"
#include "analytics/Core/SearchEvents/SearchEventContext.h"

namespace analytics {
namespace {

TEST(EmittersOnTheBusTest, DefaultEmitPostsEachFamilyUnderItsName) {
    // Set up before the first emit, so that the recorder is in place when the default emitter
    // posts to the bus.
    testing_support::BusRecorder bus;
    const AnalyticsEmitter screen;  // a screen's emitter: the bus emitter by default
    const ScreenInfo info;
    const CollectionEventContext rail(ContentSource::Orvio, "c", "", "m", "Rail", "orvio://home", 0, {}, std::nullopt,
                                      std::nullopt);
    // Designated initialisers must follow the declaration order of the fields, so reordering the
    // struct breaks this call.
    const auto module = ModuleEventContext::interact({.interactedElement = InteractedElement::button("Play"),
                                                      .contentType = ContentType::custom("show"),
                                                      .contentId = "1",
                                                      .screenType = "show",
                                                      .campaignName = "",
                                                      .humanReadableTitle = "Show"});
    emitScreenViewEvent(screen, info, std::nullopt);
    emitCollectionShown(screen, rail);
    emitModuleEvent(screen, Event::Module::Interact, module);
    emitSearchEvent(screen, ContextDict{{"Query", ContextValue::text("news")}});

    // Listed in the order of the four emits, because the loop matches by index. The dictionaries
    // come from the same contexts, so this checks that the bus delivers them unchanged, not what
    // they contain.
    const std::vector<testing_support::Posted> expected{
        {"Screen.Viewed", info.eventContext()},
        {"Collection.View", rail.eventContext()},
        {"Module.Interact", module.eventContext()},
        {"Search.Queried", ContextDict{{"Query", ContextValue::text("news")}}},
    };
    ASSERT_EQ(bus.posted.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(bus.posted[i].event, expected[i].event);
        EXPECT_EQ(bus.posted[i].context, expected[i].context) << expected[i].event;
    }
}

}  // namespace
}  // namespace analytics

// The Top Shelf extension: cards to carousel items (deep links, texts, options), the stored host, the provider
// driven as the system drives it against the fake URL session (one answer in every case), the home-document
// reader, and one load from the local stand-in services.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <iostream>
#include <sstream>
#include <thread>

#include "foundation/KeyValueStore.h"
#include "net/FakeSession.h"
#include "rest-kit/orvio/Show/Show.h"
#include "rest-kit/orvio/Video/Video.h"
#include "services/Options.h"
#include "services/Server.h"
#include "shared/Testing/AppTest.h"
#include "testing/LocalServices.h"
#include "topshelf/HostDriver.h"
#include "tvOS/TopShelf/Home.h"
#include "tvOS/TopShelf/JEXExtensionStorage.h"
#include "tvOS/TopShelf/ServiceProvider.h"
#include "tvOS/TopShelf/TopShelfOrvioAPIContext.h"

namespace orvio {
namespace {

using restkit::OrvioSubtype;

constexpr double kWait = 20;  // seconds of real time the driver waits for an answer (answers come at once)

// Builds a card with only the fields that decide the actions; with the last two arguments left
// out, both actions come from the deep link.
std::shared_ptr<restkit::Video> videoCard(std::optional<std::string> deeplink, std::optional<std::string> thumbnail,
                                          std::optional<std::string> showHref = std::nullopt,
                                          std::optional<OrvioSubtype> subtype = std::nullopt) {
    restkit::Video::Fields f;
    f.deeplinkHref = std::move(deeplink);
    f.thumbnail = std::move(thumbnail);
    f.showHref = std::move(showHref);
    f.subtype = subtype;
    return std::make_shared<restkit::Video>(std::move(f));
}

std::optional<std::string> action(const std::optional<topshelf::Action>& a) {
    if (!a) return std::nullopt;
    return a->url.absoluteString();
}

// Checks the href rewriting by itself: zero, one and three leading slashes end in the same form,
// and a space makes the parse fail, which gives no URL rather than a mended one.
TEST(TopShelfDeepLinks, HrefsBecomeOrvioURLs) {
    struct Case {
        const char* href;
        std::optional<std::string> url;
    };
    const Case cases[] = {
        {"/show/xyz", "orvio://show/xyz"},
        {"show/xyz", "orvio://show/xyz"},
        {"///video/x", "orvio://video/x"},
        {"/video/a b", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto url = topShelfDeepLinkURL(c.href);
        EXPECT_EQ(url ? std::optional<std::string>(url->absoluteString()) : std::nullopt, c.url) << c.href;
    }
    // No character other than a slash is found in the empty text, so only the prefix is left; the
    // second line shows that a trailing slash survives, since trimming stops at the first other
    // character.
    EXPECT_EQ(addLeadingSlashes(""), "//");
    EXPECT_EQ(addLeadingSlashes("///a/"), "//a/");
}

// Covers two independent choices: the display action follows the show link when there is one, and
// the play action follows the deep link, with the play flag for episodes alone. The last two rows
// break one link at a time, and the card still becomes an item, without the action that link would
// have given.
TEST(TopShelfCards, ActionsFollowTheShowLinkAndTheEpisodeSubtype) {
    struct Case {
        const char* name;
        std::shared_ptr<restkit::Video> card;
        std::optional<std::string> display;
        std::optional<std::string> play;
    };
    const Case cases[] = {
        {"a plain card", videoCard("/show/xyz", "https://img/x.jpg"), "orvio://show/xyz", "orvio://show/xyz"},
        {"an episode", videoCard("/video/XY1234A", "https://img/x.jpg", "/show/xyz", OrvioSubtype::Episode),
         "orvio://show/xyz", "orvio://video/XY1234A?play=1"},
        {"a feature", videoCard("/video/XY1234A", "https://img/x.jpg", "/show/xyz", OrvioSubtype::Feature),
         "orvio://show/xyz", "orvio://video/XY1234A"},
        {"an episode whose link has a query",
         videoCard("/video/XY?t=5", "https://img/x.jpg", std::nullopt, OrvioSubtype::Episode), "orvio://video/XY?t=5",
         "orvio://video/XY?t=5&play=1"},
        {"a deep link with a space", videoCard("/video/a b", "https://img/x.jpg", "/show/xyz", OrvioSubtype::Episode),
         "orvio://show/xyz", std::nullopt},
        {"a show link that does not parse", videoCard("/video/v", "https://img/x.jpg", "/show/a b"), std::nullopt,
         "orvio://video/v"},
    };
    for (const Case& c : cases) {
        const auto item = toTVTopShelfCarouselItem(*c.card);
        ASSERT_TRUE(item) << c.name;
        // The identifier is the href as the card holds it, not the orvio URL, so it is there even
        // in the row whose deep link does not parse.
        EXPECT_EQ(item->identifier(), *c.card->deeplinkHref()) << c.name;
        EXPECT_EQ(action(item->displayAction), c.display) << c.name;
        EXPECT_EQ(action(item->playAction), c.play) << c.name;
    }
    EXPECT_FALSE(toTVTopShelfCarouselItem(*videoCard(std::nullopt, "https://img/x.jpg")));
    EXPECT_FALSE(toTVTopShelfCarouselItem(*videoCard("/show/x", std::nullopt)));
}

TEST(TopShelfCards, TextsImagesAndOptions) {
    restkit::Video::Fields f;
    f.deeplinkHref = "/video/v1";
    f.thumbnail = "https://img.example/v1.jpg";
    f.displayTitle = "Line one";
    f.videoDescription = "Line two";
    f.kickerTitle = "Drama";
    f.duration = 600;
    f.captionsAvailable = true;
    const auto item = toTVTopShelfCarouselItem(restkit::Video(f));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, "Line one");
    EXPECT_EQ(item->summary, "Line one\nLine two");
    EXPECT_EQ(item->genre, "Drama");
    EXPECT_EQ(item->duration, 600.0);
    EXPECT_EQ(item->mediaOptions, topshelf::MediaOptions::hasClosedCaptioning);
    ASSERT_TRUE(item->imageURL(topshelf::ImageTraits::screenScale1x));
    EXPECT_EQ(item->imageURL(topshelf::ImageTraits::screenScale1x)->absoluteString(), "https://img.example/v1.jpg");
    EXPECT_EQ(item->imageURL(topshelf::ImageTraits::screenScale2x),
              item->imageURL(topshelf::ImageTraits::screenScale1x));

    // The thumbnail is present, so the item is made, although its text gives no image URL;
    // presence is what decides, not whether it parses.
    const auto bare = toTVTopShelfCarouselItem(*videoCard("/video/v2", "not a url"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->summary, "\n") << "neither text: the line feed alone";
    EXPECT_FALSE(bare->duration);
    EXPECT_FALSE(bare->title);
    EXPECT_EQ(bare->mediaOptions, topshelf::MediaOptions::none);
    EXPECT_FALSE(bare->imageURL(topshelf::ImageTraits::screenScale1x)) << "a thumbnail that does not parse";

    // A Show fails the cast to Video, so the summary takes the description from the card's general
    // accessor; with no display title its first line is empty.
    restkit::Show::Fields s;
    s.deeplinkHref = "/show/s";
    s.thumbnail = "https://img.example/s.jpg";
    s.description = "About the show";
    const auto show = toTVTopShelfCarouselItem(restkit::Show(s));
    ASSERT_TRUE(show);
    EXPECT_EQ(show->summary, "\nAbout the show") << "a show's own description";
}

TEST(TopShelfStorage, TheStoredHostElseProduction) {
    // The test keeps its own pointer to the group store, so the writes below reach the storage
    // object already built on it, and each read must show the latest write.
    auto group = foundation::KeyValueStore::inMemory();
    const JEXExtensionStorage storage(foundation::KeyValueStore::inMemory(), group);
    EXPECT_EQ(storage.apiBaseUrl(), JEXExtensionStorage::kProductionAPIHost);
    (void)group->set("orvio-api-base-url", foundation::PlistValue(std::string("catalogue.test.example")));
    EXPECT_EQ(storage.apiBaseUrl(), "catalogue.test.example");
    (void)group->set("orvio-api-base-url", foundation::PlistValue(std::string()));
    EXPECT_EQ(storage.apiBaseUrl(), "") << "an empty text is kept";
    (void)group->set("orvio-api-base-url", foundation::PlistValue(std::int64_t{3}));
    // An integer under the key reads as no text, so the fallback applies as if the key were
    // absent.
    EXPECT_EQ(storage.apiBaseUrl(), JEXExtensionStorage::kProductionAPIHost) << "not text";
}

TEST(TopShelfStorage, ContextHeadersAndTimeOut) {
    const TopShelfOrvioAPIContext context("catalogue.test.example");
    EXPECT_EQ(context.baseURL().absoluteString(), "https://catalogue.test.example");
    EXPECT_EQ(context.requestTimeout(), 5);
    const auto headers = context.HTTPHeaderFields();
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers.begin()->first, "user-agent");
    for (const char* bad : {"", "a b", "/path-only"}) {
        EXPECT_FALSE(TopShelfOrvioAPIContext::catalogueURL(bad)) << bad;
    }
}

/// A provider over the environment's fake session and an in-memory shared store holding `host`.
class TopShelfProviderTest : public testing::AppTest {
protected:
    // The default host is the one routeHome answers for; the two must agree, or the request goes
    // to an address without that route.
    void SetUp() override {
        AppTest::SetUp();
        setHost("catalogue.test.example");
    }
    void setHost(const std::optional<std::string>& host) {
        (void)group->set("orvio-api-base-url",
                         host ? std::optional<foundation::PlistValue>(foundation::PlistValue(*host)) : std::nullopt);
    }
    void routeHome(net::FakeSession::Answer answer) {
        fake->route("GET", "https://catalogue.test.example/v2/home", std::move(answer));
    }
    // `items` goes between the array's brackets as it stands: the caller puts the commas between
    // cards, and an empty text gives an empty collection.
    static std::string home(const std::string& items) {
        return R"({"title":"Home","_links":{"self":{"href":"/home"}},"_embedded":{"featuredCollection":{"id":1,)"
               R"("title":"Featured","items":[)" +
               items + R"(]},"collections":[]}})";
    }
    /// What a featured video carries besides its title.
    struct VideoParts {
        bool deeplink = true;
        bool thumbnail = true;
    };
    // The id marks the title, the thumbnail and the link: "B" gives "T B", a path ending in B.jpg
    // and "/video/B", so a test can tell which card an item came from. "_links" is written even
    // when it is empty.
    static std::string video(const std::string& id, VideoParts parts) {
        std::string v = R"({"_entity":"video","id":")" + id + R"(","displayTitle":"T )" + id + R"(")";
        if (parts.thumbnail) v += R"(,"thumbnail":"https://img.example/)" + id + R"(.jpg")";
        v += R"(,"_links":{)";
        if (parts.deeplink) v += R"("deeplink":{"href":"/video/)" + id + R"("})";
        return v + "}}";
    }

    // Must be declared ahead of `storage`, whose initialiser hands this pointer on; members are
    // initialised in the order of their declaration.
    std::shared_ptr<foundation::KeyValueStore> group = foundation::KeyValueStore::inMemory();
    std::shared_ptr<const JEXExtensionStorage> storage =
        std::make_shared<JEXExtensionStorage>(foundation::KeyValueStore::inMemory(), group);
};

// A lacks the thumbnail and C the link, so B and D are left; their positions show that skipping
// cards does not disturb the order.
TEST_F(TopShelfProviderTest, TheFeaturedCardsWithLinkAndThumbnailInFeedOrder) {
    routeHome(net::FakeSession::Answer::json(200, home(video("A", {.deeplink = true, .thumbnail = false}) + "," +
                                                       video("B", {.deeplink = true, .thumbnail = true}) + "," +
                                                       video("C", {.deeplink = false, .thumbnail = true}) + "," +
                                                       video("D", {.deeplink = true, .thumbnail = true}))));
    auto provider = ServiceProvider::make(storage);
    const auto outcome = topshelf::load(*provider, kWait);
    ASSERT_TRUE(outcome.answered);
    ASSERT_TRUE(outcome.content);
    EXPECT_EQ(outcome.content->style, topshelf::CarouselStyle::details);
    ASSERT_EQ(outcome.content->items.size(), 2u);
    EXPECT_EQ(outcome.content->items[0].identifier(), "/video/B");
    EXPECT_EQ(outcome.content->items[1].identifier(), "/video/D");

    const auto requests = fake->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].timeoutInterval(), 5);
    EXPECT_TRUE(requests[0].value("user-agent"));

    const std::string json = topshelf::carouselJSON(outcome.content);
    // A search with rfind from position 0 can match only at the beginning, so this is a prefix
    // check and the rest of the JSON is left open. The slashes of the identifier are expected in
    // escaped form.
    EXPECT_EQ(json.rfind(R"({"style":"details","items":[{"identifier":"\/video\/B","title":"T B")", 0), 0u) << json;
}

// Runs HTTP errors, an undecodable body and a transport failure through the same expectations.
// `answered` and `content` are checked apart, because a missing answer and an answer of none would
// otherwise look alike.
TEST_F(TopShelfProviderTest, EveryFailureAnswersOnceWithNone) {
    struct Case {
        const char* name;
        std::optional<net::FakeSession::Answer> answer;
    };
    const Case cases[] = {
        {"404", net::FakeSession::Answer::status(404)},
        {"500", net::FakeSession::Answer::json(500, "{}")},
        {"a body that is not a home document", net::FakeSession::Answer::json(200, R"({"title":"Home"})")},
        {"a transport failure", net::FakeSession::Answer::urlError(foundation::URLErrorCode::TimedOut)},
    };
    for (const Case& c : cases) {
        routeHome(*c.answer);
        auto provider = ServiceProvider::make(storage);
        const auto outcome = topshelf::load(*provider, kWait);
        EXPECT_TRUE(outcome.answered) << c.name;
        EXPECT_FALSE(outcome.content) << c.name;
    }

    routeHome(net::FakeSession::Answer::json(200, home("")));
    const auto empty = topshelf::load(*ServiceProvider::make(storage), kWait);
    ASSERT_TRUE(empty.content) << "no cards: an empty carousel, not none";
    EXPECT_TRUE(empty.content->items.empty());
}

// An empty host is kept by the storage rather than replaced by production, so it gets as far as
// the URL check and stops there, as "a b" does.
TEST_F(TopShelfProviderTest, AHostThatMakesNoURLAnswersNoneWithoutARequest) {
    for (const char* host : {"", "a b"}) {
        setHost(host);
        const auto outcome = topshelf::load(*ServiceProvider::make(storage), kWait);
        EXPECT_TRUE(outcome.answered) << host;
        EXPECT_FALSE(outcome.content) << host;
    }
    EXPECT_TRUE(fake->requests().empty());
}

// Has two parts: a provider released while its load is still queued, and two loads in flight on
// one provider, answered in reverse.
TEST_F(TopShelfProviderTest, AReleasedProviderStillAnswersAndOverlappingLoadsEachGetTheirs) {
    // The queue runs nothing until the provider is gone.
    dispatch::ManualQueue gate("topshelf.test.gate");
    auto provider = ServiceProvider::make(storage, gate);
    std::atomic<int> answers{0};
    std::atomic<bool> hadContent{false};
    provider->loadTopShelfContent([&](std::optional<topshelf::CarouselContent> content) {
        hadContent = content.has_value();
        ++answers;
    });
    // Drops the last owner while the block waits; the queue holds the provider weakly, so draining
    // runs the block with a null provider, and that path must give the one empty answer.
    provider.reset();
    EXPECT_EQ(gate.drain(), 1u);
    EXPECT_EQ(answers.load(), 1);
    EXPECT_FALSE(hadContent.load());

    // Two loads in flight at once (both requests held until both are out): each answered once, with the content
    // of its own request. The second load starts once the first one's request is out, so the held requests are in
    // the loads' order (the requests themselves are alike).
    fake->setHoldMode(true);
    dispatch::ManualQueue both("topshelf.test.both");
    auto shared = ServiceProvider::make(storage, both);
    std::promise<std::size_t> firstItems;
    std::promise<std::size_t> secondItems;
    // The callback refers to the promise instead of owning it, so each promise has to outlive its
    // load. The value is the number of items, which is what tells the two answers apart.
    auto answer = [](std::promise<std::size_t>& slot) {
        return [&slot](std::optional<topshelf::CarouselContent> content) {
            slot.set_value(content ? content->items.size() : 0);  // a second answer would throw
        };
    };
    // One deadline covers both waits. awaitHeld also returns when it passes, so the count has to
    // be asserted afterwards.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWait);
    auto awaitHeld = [&](std::size_t count) {
        while (fake->pending().size() < count && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    };
    shared->loadTopShelfContent(answer(firstItems));
    EXPECT_EQ(both.drain(), 1u);
    awaitHeld(1);
    shared->loadTopShelfContent(answer(secondItems));
    EXPECT_EQ(both.drain(), 1u);
    awaitHeld(2);
    const auto held = fake->pending();
    ASSERT_EQ(held.size(), 2u) << "both requests are in flight together";
    // The second request is answered first, with two cards, and then the first with one; if
    // answers were matched to loads by order of arrival, the counts 1 and 2 would be swapped.
    ASSERT_TRUE(fake->respond(
        held[1].id, net::FakeSession::Answer::json(200, home(video("C", {.deeplink = true, .thumbnail = true}) + "," +
                                                             video("D", {.deeplink = true, .thumbnail = true})))));
    ASSERT_TRUE(fake->respond(
        held[0].id, net::FakeSession::Answer::json(200, home(video("B", {.deeplink = true, .thumbnail = true})))));
    auto first = firstItems.get_future();
    auto second = secondItems.get_future();
    // The bounded wait comes before `get`, which would block for ever on a load that never
    // answered.
    ASSERT_EQ(first.wait_for(std::chrono::duration<double>(kWait)), std::future_status::ready);
    ASSERT_EQ(second.wait_for(std::chrono::duration<double>(kWait)), std::future_status::ready);
    EXPECT_EQ(first.get(), 1u) << "the first load gets the first request's answer";
    EXPECT_EQ(second.get(), 2u);
}

TEST_F(TopShelfProviderTest, TheHomeDocumentReader) {
    const std::string full =
        R"({"id":"home","title":"Home","banner":{"large":"l","small":"s","link":"/x","altText":"a"},)"
        R"("_embedded":{"featuredCollection":{"id":1,"title":"Featured","items":[]},)"
        R"("collections":[]}})";
    fake->route("GET", "https://docs.example/home.json", net::FakeSession::Answer::json(200, full));
    fake->route("GET", "https://docs.example/untitled.json",
                net::FakeSession::Answer::json(200, R"({"id":"home","banner":{"large":"l","small":"s","link":"/x",)"
                                                    R"("altText":"a"},"_embedded":{"featuredCollection":{"title":"F"},)"
                                                    R"("collections":[]}})"));
    std::promise<Home> got;
    Home::HomeAPIJsonDecoder("https://docs.example/home.json", [&](const Home& h) { got.set_value(h); });
    auto future = got.get_future();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const Home home = future.get();
    EXPECT_EQ(home.id, "home");
    EXPECT_EQ(home.embedded.featuredCollection.title, "Featured");

    // Without "title": no callback, one "err" line. The session's queue has answered once `sync` returns.
    std::ostringstream captured;
    // Redirects standard output to collect the decoder's console line; the old buffer must be put
    // back before `captured` goes out of scope, or cout would be left with a dangling one.
    auto* previous = std::cout.rdbuf(captured.rdbuf());
    bool called = false;
    Home::HomeAPIJsonDecoder("https://docs.example/untitled.json", [&](const Home&) { called = true; });
    fake->callbackQueue().sync([] {});
    std::cout.rdbuf(previous);
    EXPECT_FALSE(called);
    EXPECT_EQ(captured.str().rfind("err ", 0), 0u) << captured.str();

    // A text that is no URL returns without a callback or a request.
    const auto before = fake->requests().size();
    Home::HomeAPIJsonDecoder("http://a b", [&](const Home&) { called = true; });
    // The count is compared with the one taken just before, because the two earlier reads are
    // already in the list.
    EXPECT_EQ(fake->requests().size(), before);
}

class TopShelfIntegrationTest : public ::testing::Test {
protected:
    // The server is started once for the suite and held in a static, so it is released in
    // TearDownTestSuite rather than with a test object.
    static void SetUpTestSuite() { server_ = testing_support::startLocalServices(orvio::services::Options{}); }
    static void TearDownTestSuite() { server_.reset(); }
    static inline testing_support::LocalServicesPtr server_;
};

TEST_F(TopShelfIntegrationTest, TheHomePageOfTheLocalServicesFillsTheShelf) {
    ASSERT_TRUE(server_);
    auto group = foundation::KeyValueStore::inMemory();
    const std::string origin = server_->origin();
    // The stored value carries no scheme, so the text up to and including "://" is cut off. A path
    // may follow the host: with "/catalogue" here, the home page is asked for below that path.
    const std::string host = origin.substr(origin.find("://") + 3) + "/catalogue";
    (void)group->set("orvio-api-base-url", foundation::PlistValue(host));
    auto storage = std::make_shared<JEXExtensionStorage>(foundation::KeyValueStore::inMemory(), group);
    const auto outcome = topshelf::load(*ServiceProvider::make(storage), kWait);
    ASSERT_TRUE(outcome.answered);
    ASSERT_TRUE(outcome.content);
    // Without this the loop below would pass on an empty carousel.
    ASSERT_FALSE(outcome.content->items.empty());
    for (const auto& item : outcome.content->items) {
        // Stricter than the conversion, which lets an item through without a display action when
        // its link does not parse.
        ASSERT_TRUE(item.displayAction) << item.identifier();
        EXPECT_EQ(item.displayAction->url.absoluteString().rfind("orvio://", 0), 0u);
        EXPECT_TRUE(item.imageURL(topshelf::ImageTraits::screenScale1x)) << item.identifier();
    }
}

}  // namespace
}  // namespace orvio

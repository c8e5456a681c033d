// The catalogue client against the local stand-in services, over HTTPS on loopback: every record kind the
// catalogue serves decodes, requests go out as the endpoint table builds them, and failures arrive typed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "net/TLSTrust.h"
#include "rest-kit/Core/TestSupport.h"
#include "rest-kit/orvio/Endpoints/Endpoint.h"
#include "services/Server.h"
#include "testing/LocalServices.h"
#include "testing/MainLoopTest.h"

namespace restkit {
namespace {

// Endpoint paths such as "v2/home" are relative, so the base handed in has to include
// "/catalogue/".
class Catalogue final : public Context {
public:
    explicit Catalogue(std::string base) : base_(std::move(base)) {}
    foundation::URL baseURL() const override { return testing::url(base_); }

private:
    std::string base_;
};

// One server is started for the whole suite and shared by its tests. Every test gets it with its
// controls reset, builds a context from its origin, and sends requests through run, which turns
// the asynchronous load into a returned result.
class CatalogueServicesTest : public testing_support::MainLoopTest {
protected:
    static void SetUpTestSuite() {
        orvio::services::Options options;
        // A fixed seed and a fixed clock keep the answers the same from run to run. The time test
        // expects exactly this clock value, and the seek time in the schedule test is 10,400
        // seconds before it, so changing the clock means checking both.
        options.seed = 7;
        options.clock = [] { return 1714550400.0; };
        server_ = testing_support::startLocalServices(std::move(options));
        ASSERT_NE(server_, nullptr);
    }
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override {
        MainLoopTest::SetUp();
        // Stops the test with a failure before the null server would be used on the next line.
        ASSERT_NE(server_, nullptr);
        server_->control().reset();
    }

    Catalogue catalogue() const { return Catalogue(server_->origin() + "/catalogue/"); }

    // Loads a resource and waits for its single completion, so that the tests read as plain
    // sequences. Every path returns a result: a resource that was not made, or a load that never
    // completed, is recorded as a test failure and comes back as an UnknowError.
    template <class T>
    core::Result<T, LoaderError> run(const std::optional<Resource<T>>& resource) {
        EXPECT_TRUE(resource.has_value());
        if (!resource) return core::fail(LoaderError(LoaderError::UnknowError{}));
        // The completion holds its own share of the box, so one that arrives after the wait has
        // given up still writes to live memory.
        auto box = std::make_shared<testing::Box<core::Result<T, LoaderError>>>();
        resource->load([box](const core::Result<T, LoaderError>& r) { box->put(r); });
        // The wait ends at the first completion or after 20 seconds. EXPECT rather than ASSERT is
        // needed, because ASSERT returns nothing and this function must return a result.
        EXPECT_TRUE(runUntil([&] { return box->count() == 1; }, std::chrono::seconds(20)));
        settle();
        if (box->count() == 0) return core::fail(LoaderError(LoaderError::UnknowError{}));
        return box->at(0);
    }

    /// The raw target of the last catalogue request the stand-in received.
    std::string lastTarget() const {
        auto sent = server_->control().requests("/catalogue");
        // With no request recorded the target is empty, so a comparison fails normally instead of
        // reading the end of an empty list.
        return sent.empty() ? std::string() : sent.back().target;
    }

    // The same records that the server answers from, read directly by the collection test to
    // compare counts.
    static std::filesystem::path fixtures() { return orvio::services::defaultFixturesDirectory() / "catalogue"; }

    // Being inline, the static member needs no definition outside the class. TearDownTestSuite
    // releases it, so the server does not last until the process exits.
    static inline testing_support::LocalServicesPtr server_;
};

// Collects which item classes occur across many collections. A set is enough, since only the
// presence of a class matters and not how often it occurs.
struct Kinds {
    std::set<std::string> seen;
    void add(const MixedCollection& c) {
        for (const auto& item : c.items()) {
            if (std::dynamic_pointer_cast<const Show>(item)) seen.insert("show");
            if (std::dynamic_pointer_cast<const Video>(item)) seen.insert("video");
            if (std::dynamic_pointer_cast<const Series>(item)) seen.insert("series");
        }
    }
};

// Loads home, five channels in two versions and five categories in two versions, and gathers item
// kinds along the way. The check on the kinds comes last because no single page has to hold all
// three.
TEST_F(CatalogueServicesTest, EveryPageDecodes) {
    const Catalogue c = catalogue();
    Kinds kinds;
    auto home = run(Endpoint::home(c));
    ASSERT_TRUE(home) << home.error().localizedDescription();
    EXPECT_EQ(home->id, "home");
    EXPECT_EQ(home->selfHref, "/home");
    EXPECT_FALSE(home->featuredCollection.items().empty());
    kinds.add(home->featuredCollection);
    for (const auto& collection : home->collections) kinds.add(collection);
    auto v3 = run(Endpoint::home(APIVersion::V3, true, c));
    ASSERT_TRUE(v3);
    // Has to follow its own request directly, since lastTarget reads only the newest one.
    EXPECT_EQ(lastTarget(), "/catalogue/v3/home?livestreams=all");

    for (const char* channel : {"main", "jex4wumbly", "plus", "jex3", "talvery"}) {
        for (APIVersion version : {APIVersion::V2, APIVersion::V3}) {
            auto page = run(Endpoint::channel(version, channel, c));
            ASSERT_TRUE(page) << channel << ": " << page.error().localizedDescription();
            EXPECT_EQ(page->id, channel);
            kinds.add(page->featuredCollection);
            for (const auto& collection : page->collections) kinds.add(collection);
        }
    }
    // A banner is optional on each page, so the flag gathers over the loop and one v2 category
    // with a banner is enough.
    bool sawBanner = false;
    for (const char* category : {"factual", "family", "film", "kids-playlists", "lifestyle"}) {
        auto page = run(Endpoint::category(category, c));
        ASSERT_TRUE(page) << category << ": " << page.error().localizedDescription();
        auto v3page = run(Endpoint::categoryV3(category, true, c));
        ASSERT_TRUE(v3page) << category;
        sawBanner = sawBanner || page->banner.has_value();
        for (const auto& collection : page->collections) kinds.add(collection);
    }
    EXPECT_TRUE(sawBanner);
    auto kids = run(Endpoint::channel(APIVersion::V2, "jex4wumbly", c));
    ASSERT_TRUE(kids);
    EXPECT_EQ(kids->theme, Theme::Light);
    // Compares the whole set: if shows, videos or series never appeared on the pages above, their
    // decoding would have gone untested.
    EXPECT_EQ(kinds.seen, (std::set<std::string>{"show", "video", "series"}));
}

// Takes its cases from the fixture directory, so a new collection file is tested without a change
// here. Each is loaded as v2 and v3, and the v2 item count is compared with the raw file, because
// an item dropped silently would still leave a successful decode.
TEST_F(CatalogueServicesTest, EveryCollectionDecodesWithoutLosingItems) {
    const Catalogue c = catalogue();
    std::size_t checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(fixtures() / "collections")) {
        // The file name without its extension is the collection's identifier.
        const std::string id = entry.path().stem().string();
        auto v2 = run(Endpoint::collection(id, true, c));
        ASSERT_TRUE(v2) << id << ": " << v2.error().localizedDescription();
        auto v3 = run(Endpoint::collectionV3(id, {.embedHighlightItem = true, .includesVideoMetadata = true}, c));
        ASSERT_TRUE(v3) << id;
        EXPECT_EQ(v2->collectionId, id);
        std::ifstream file(entry.path());
        // The empty braces make the end-of-stream iterator, so the whole file is read.
        auto raw = json::parse(std::string(std::istreambuf_iterator<char>(file), {}));
        ASSERT_TRUE(raw);
        // Counts are compared only for records with "items" and no "livestreams" member; the
        // others just have to decode.
        if (const json::Value* items = raw->find("items"); items && !raw->find("livestreams")) {
            EXPECT_EQ(v2->items().size(), items->asArray().size()) << id;
        }
        ++checked;
    }
    // A loop over an empty or shortened directory would pass without checking anything, so a
    // minimum count is required.
    EXPECT_GT(checked, 40u);

    auto featured = run(Endpoint::collection("100", c));
    ASSERT_TRUE(featured);
    ASSERT_TRUE(featured->collectionLink);
    EXPECT_EQ(featured->collectionLink->title, "See all");
    ASSERT_TRUE(featured->banner);
    EXPECT_EQ(featured->banner->altText, "Featured this week");
    EXPECT_EQ(featured->href, "/collection/100");
    // Asks for the highlight item without video metadata, which shows that the item does not
    // depend on the second option.
    auto highlighted =
        run(Endpoint::collectionV3("101", {.embedHighlightItem = true, .includesVideoMetadata = false}, c));
    ASSERT_TRUE(highlighted);
    ASSERT_TRUE(highlighted->highlightItem);
    EXPECT_EQ(highlighted->highlightItem->houseNumber(), "HRBL0103");
}

// Follows a show from its page to the links inside it. The first answer supplies the series href
// for the second request, so the early assertions protect the reads that come after them.
TEST_F(CatalogueServicesTest, ShowWithSeriesEpisodesAndPlayableVideos) {
    const Catalogue c = catalogue();
    // Chooses no series and no video but embeds the series, so the selected series and highlight
    // video checked below are the service's own choice.
    auto show = run(Endpoint::show("harbour-lights", std::nullopt, std::nullopt, true, std::nullopt, c));
    ASSERT_TRUE(show) << show.error().localizedDescription();
    const Show::Fields& f = show->fields();
    EXPECT_EQ(f.showId, 1001u);
    EXPECT_EQ(show->derivedShowSlug(), "harbour-lights");
    EXPECT_TRUE(f.updated.has_value());
    ASSERT_TRUE(f.selectedSeries);
    EXPECT_FALSE(f.selectedSeries->fields().episodes.empty());
    EXPECT_FALSE(f.seriesList.empty());
    ASSERT_TRUE(f.highlightVideo);
    ASSERT_TRUE(f.highlightVideo->fields().playlist);

    // A series' link is loaded as a show (the show page does so when the viewer switches series): the services
    // answer the show with that series selected.
    auto bySeriesHref = run(Endpoint::showByHref(*f.seriesList.front().selfHref(), c));
    ASSERT_TRUE(bySeriesHref) << bySeriesHref.error().localizedDescription();
    ASSERT_TRUE(bySeriesHref->fields().selectedSeries);
    EXPECT_FALSE(bySeriesHref->fields().selectedSeries->fields().episodes.empty());
    // rfind with position 0 is a prefix test. The href starts with "/" and is appended to "v2/",
    // hence the double slash.
    EXPECT_EQ(lastTarget().rfind("/catalogue/v2//show/harbour-lights/series/", 0), 0u) << lastTarget();

    auto byHref = run(Endpoint::showByHref("/show/harbour-lights", c));
    ASSERT_TRUE(byHref);
    // Now series 1 and a video are named, and the highlight video has to be that very one.
    auto atEpisode = run(Endpoint::show("harbour-lights", 1, "HRBL0103", false, "main", c));
    ASSERT_TRUE(atEpisode);
    EXPECT_EQ(atEpisode->fields().highlightVideo->houseNumber(), "HRBL0103");

    // Identifier 1001 and the slug "harbour-lights" name the same show, as the checks above
    // establish. Two entries come back, so the answer holds one for each identifier asked for and
    // does not merge them.
    auto shows = run(Endpoint::shows({"1001", "harbour-lights"}, c));
    ASSERT_TRUE(shows);
    EXPECT_EQ(shows->size(), 2u);
    auto related = run(Endpoint::relatedShows("harbour-lights", std::nullopt, c));
    ASSERT_TRUE(related);
    EXPECT_FALSE(related->items.empty());
    auto index = run(Endpoint::showsList(std::nullopt, ShowsFilterType::Default, c));
    ASSERT_TRUE(index) << index.error().localizedDescription();
    EXPECT_FALSE(index->groups.empty());
    EXPECT_FALSE(index->groups.front().showSummaries.empty());
    auto search = run(Endpoint::search("harbour", std::nullopt, c));
    ASSERT_TRUE(search);
    EXPECT_EQ(search->keyword, "harbour");
    EXPECT_FALSE(search->items.empty());
}

TEST_F(CatalogueServicesTest, VideosWithPlaylistItemsAndStreams) {
    const Catalogue c = catalogue();
    auto video = run(Endpoint::video("HRBL0103", c));
    ASSERT_TRUE(video) << video.error().localizedDescription();
    const Video::Fields& f = video->fields();
    EXPECT_EQ(f.subtype, OrvioSubtype::Episode);
    ASSERT_TRUE(f.playlist);
    ASSERT_FALSE(f.playlist->empty());
    // The program is taken from the end of the playlist, so entries placed before it do not affect
    // the test.
    const PlaylistItem& program = f.playlist->back();
    EXPECT_EQ(program.type, PlaylistItem::ItemType::Program);
    ASSERT_TRUE(program.streams.hls.url(true));
    EXPECT_NE(program.streams.hls.url(true)->find("/streams/vod/HRBL0103/"), std::string::npos);
    EXPECT_TRUE(program.captionsSrcVtt);
    ASSERT_TRUE(f.playableVideo);
    EXPECT_EQ(f.playableVideo->href, f.selfHref);

    // Of three house numbers one is unknown. It is left out of the answer and does not fail it, so
    // two videos remain.
    auto list = run(Endpoint::videos({"HRBL0103", "NOSUCHVIDEO", "FILM0001"}, c));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->videos.size(), 2u);
    auto live = run(Endpoint::livestreams(std::nullopt, c));
    ASSERT_TRUE(live);
    // An empty list would let the loop below pass without a single check.
    ASSERT_FALSE(live->videos.empty());
    for (const Video& v : live->videos) {
        EXPECT_EQ(v.fields().subtype, OrvioSubtype::Livestream);
        ASSERT_TRUE(v.fields().playlist);
        EXPECT_EQ(v.fields().playlist->front().type, PlaylistItem::ItemType::Livestream);
        EXPECT_EQ(v.status()->theme, StatusTheme::Live);
    }
    EXPECT_TRUE(run(Endpoint::livestreams(LivestreamRegion::Nsw, c)));
}

TEST_F(CatalogueServicesTest, ScheduleNavigationAndTheSmallResources) {
    const Catalogue c = catalogue();
    auto nowNext = run(Endpoint::nowNext("LIVEMAIN", std::nullopt, c));
    ASSERT_TRUE(nowNext) << nowNext.error().localizedDescription();
    ASSERT_TRUE(nowNext->now);
    EXPECT_LE(nowNext->now->start, nowNext->now->end);
    // With a seek time the request carries it as a query item; without one, as above, the service
    // answers for its own clock.
    auto behind = run(Endpoint::nowNext("LIVEMAIN", 1714540000, c));
    ASSERT_TRUE(behind);
    EXPECT_EQ(lastTarget(), "/catalogue/v2/nownext/LIVEMAIN?seekTime=1714540000");

    for (NavigationType type : {NavigationType::Channels, NavigationType::Categories}) {
        auto nav = run(Endpoint::navigation(type, c));
        ASSERT_TRUE(nav) << nav.error().localizedDescription();
        EXPECT_FALSE(nav->items.empty());
    }
    auto menu = run(Endpoint::navigationMainMenuList("main,kids", "images", c));
    ASSERT_TRUE(menu) << menu.error().localizedDescription();
    EXPECT_FALSE(menu->items.empty());
    auto browse = run(Endpoint::browse(c));
    ASSERT_TRUE(browse) << browse.error().localizedDescription();
    ASSERT_FALSE(browse->items.empty());
    EXPECT_FALSE(browse->items.front().items.empty());
    auto messages = run(Endpoint::messages(MessagesAppId::Orvio, true, c));
    ASSERT_TRUE(messages) << messages.error().localizedDescription();
    EXPECT_FALSE(messages->empty());
    auto alert = run(Endpoint::productAlert("maintenance", c));
    ASSERT_TRUE(alert) << alert.error().localizedDescription();
    EXPECT_EQ(alert->title, "Planned maintenance");
    ASSERT_TRUE(alert->link);
    EXPECT_EQ(alert->link->href, "/home");
    auto avatars = run(Endpoint::avatars(c));
    ASSERT_TRUE(avatars) << avatars.error().localizedDescription();
    EXPECT_FALSE(avatars->empty());
    auto time = run(Endpoint::time(c));
    ASSERT_TRUE(time);
    // The answer is the clock value set in SetUpTestSuite, which proves that it comes from the
    // service and not from the machine's time.
    EXPECT_DOUBLE_EQ(*time, 1714550400.0);

    // Path and query are mapped together: the show comes from the path, and "series" = "2" becomes
    // the "/series/2" at the end of the link.
    auto remap = run(Endpoint::remap("/tv-shows/harbour-lights/episodes", {{"series", "2"}}, c));
    ASSERT_TRUE(remap) << remap.error().localizedDescription();
    EXPECT_EQ(remap->status, "ok");
    EXPECT_EQ(remap->deeplinkHref, "/show/harbour-lights/series/2");
}

// Separates three outcomes: a record that does not exist is a 404, a record that breaks a strict
// rule is a decoding failure, and a record with a bad soft member still succeeds.
TEST_F(CatalogueServicesTest, FailuresArriveTyped) {
    const Catalogue c = catalogue();
    auto missing = run(Endpoint::video("NOSUCHVIDEO", c));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().is404Error());

    // An identifier holding "/" stays one segment: it names no video rather than another resource.
    auto sneaky = run(Endpoint::video("HRBL0103/../../home", c));
    ASSERT_FALSE(sneaky);
    EXPECT_TRUE(sneaky.error().is404Error());
    // The 404 alone would not show why the lookup failed; the raw target proves that each "/" went
    // out as "%2F".
    EXPECT_EQ(lastTarget(), "/catalogue/v2/video/HRBL0103%2F..%2F..%2Fhome");

    // Broken records served as they are: each fails to decode, not with a server error.
    auto decodeFailure = [](const LoaderError& e) { return e.as<LoaderError::FailedToDecode>() != nullptr; };
    auto noLinks = run(Endpoint::video("RAWNOLINKS", c));
    ASSERT_FALSE(noLinks);
    EXPECT_TRUE(decodeFailure(noLinks.error()));
    auto lower = run(Endpoint::nowNext("RAWLOWER", std::nullopt, c));
    ASSERT_FALSE(lower);
    EXPECT_TRUE(decodeFailure(lower.error()));
    auto noEmbedded = run(Endpoint::category("raw-no-embedded", c));
    ASSERT_FALSE(noEmbedded);
    EXPECT_TRUE(decodeFailure(noEmbedded.error()));
    // Soft failures inside records only empty their own members.
    auto oneBad = run(Endpoint::videos({"RAWLIST"}, c));
    ASSERT_TRUE(oneBad);
    // The list itself decodes, and its unusable entry is dropped rather than reported.
    EXPECT_TRUE(oneBad->videos.empty());
    auto badPhrases = run(Endpoint::show("raw-bad-phrases", std::nullopt, std::nullopt, false, std::nullopt, c));
    ASSERT_TRUE(badPhrases);
    // Phrases fail as a whole record when one list is wrong, and the show then carries none.
    EXPECT_FALSE(badPhrases->fields().phrases);
    auto mixedBad = run(Endpoint::collection("9001", c));
    ASSERT_TRUE(mixedBad) << mixedBad.error().localizedDescription();
}

}  // namespace
}  // namespace restkit

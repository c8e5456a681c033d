#include <gmock/gmock.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "services/Fixtures.h"
#include "services/ServicesTestSupport.h"

namespace orvio::services::test {
namespace {

class CatalogueTest : public ServerTest {};

std::vector<std::string> texts(const json::Value& list, std::string_view member) {
    std::vector<std::string> out;
    if (!list.isArray()) return out;
    for (const auto& item : list.asArray()) {
        const json::Value* v = item.find(member);
        out.push_back(v && v->isString() ? v->asString() : v && v->isInteger() ? std::to_string(*v->ifInt64()) : "?");
    }
    return out;
}

TEST_F(CatalogueTest, PathAndIdentifierRules) {
    struct Case {
        std::string target;
        int status;
        std::string member;  // checked when the answer is 200
        std::string expected;
    };
    const Case cases[] = {
        {"/catalogue/v2//show/harbour-lights", 200, "slug", "harbour-lights"},
        {"/catalogue//v2/show/harbour-lights/", 200, "slug", "harbour-lights"},
        {"/catalogue/v2/show/Harbour-Lights", 200, "slug", "harbour-lights"},    // slugs lower-cased
        {"/catalogue/v2/show/harbour%2Dlights", 200, "slug", "harbour-lights"},  // decoded for lookup
        {"/catalogue/v2/show/1001", 200, "slug", "harbour-lights"},
        {"/catalogue/v2/video/hrbl0103", 200, "houseNumber", "HRBL0103"},  // house numbers in any case
        {"/catalogue/v2/video/HrBl0103?unknown=1", 200, "houseNumber", "HRBL0103"},
        {"/catalogue/v2/collection/100", 200, "title", "Featured"},
        {"/catalogue/v2/channel/main", 200, "id", "main"},
        {"/catalogue/v2/channel/MAIN", 404, "", ""},  // other ids exactly
        {"/catalogue/v2/show/nowhere", 404, "", ""},
        {"/catalogue/v2/video/NOPE0000", 404, "", ""},
        {"/catalogue/v2/collection/7777", 404, "", ""},
        {"/catalogue/v2/category/nothing", 404, "", ""},
        {"/catalogue/v2/alert/nothing", 404, "", ""},
        {"/catalogue/v2/nownext/NOPE0000", 404, "", ""},
        {"/catalogue/v2/show/harbour-lights/series/9?embed=highlightVideo", 404, "", ""},
        {"/catalogue/v2/show/harbour-lights?channel=plus&embed=highlightVideo", 404, "", ""},
        {"/catalogue/v2/livestreams/zz", 404, "", ""},
        {"/catalogue/v9/home", 404, "", ""},
        {"/nowhere/at/all", 404, "", ""},
    };
    auto http = client();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        auto answer = http.get(c.target);
        ASSERT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.header("Content-Type"), "application/json; charset=utf-8");
        auto body = answer.json();
        if (c.status == 200) {
            EXPECT_EQ(text(body, c.member), c.expected);
        } else if (c.status == 404) {
            EXPECT_EQ(at(body, "error.status"), json::Value(404));
            EXPECT_EQ(text(body, "error.message"), "Not found");
        }
    }
}

TEST_F(CatalogueTest, HomePageFollowsItsFixtureAndTheLiveStreamSwitch) {
    auto home = get("/catalogue/v3/home").json();
    EXPECT_EQ(text(home, "id"), "home");
    EXPECT_EQ(text(home, "_links.self.href"), "/home");
    EXPECT_EQ(at(home, "_embedded.featuredCollection.id"), json::Value(100));
    EXPECT_EQ(count(home, "_embedded.featuredCollection.items"), 7u);
    EXPECT_THAT(texts(at(home, "_embedded.collections"), "title"),
                ::testing::ElementsAre("Watch Live", "New Episodes", "Popular Shows", "Films", "Binge a Series",
                                       "Seven Picks", "Eight Picks", "Hidden Rail"));
    EXPECT_EQ(count(home, "_embedded.collections.0.items"), 3u);  // primary streams only
    auto all = get("/catalogue/v3/home?livestreams=all").json();
    EXPECT_EQ(count(all, "_embedded.collections.0.items"), 5u);
    const auto& live = at(all, "_embedded.collections.0.items.0");
    EXPECT_EQ(text(live, "type"), "livestream");
    EXPECT_EQ(text(live, "status.theme"), "live");
    EXPECT_EQ(live.find("duration"), nullptr);
    EXPECT_EQ(count(live, "_embedded.playlist"), 1u);
    EXPECT_EQ(text(live, "_embedded.playlist.0.type"), "livestream");

    // Every origin placeholder is replaced by the listener's origin, every relative date by a catalogue date.
    EXPECT_EQ(get("/catalogue/v3/home").body.find("{origin}"), std::string::npos);
    EXPECT_EQ(get("/catalogue/v3/home").body.find("{now"), std::string::npos);
    const auto& show = at(home, "_embedded.featuredCollection.items.0");
    EXPECT_EQ(text(show, "thumbnail"), origin() + "/images/i/shows/harbour-lights/thumb-16x9.jpg");
    EXPECT_EQ(text(show, "updated"), "2024-04-30 08:00:00");  // {now-1d}
    EXPECT_EQ(text(show, "displayTitle"), "Harbour Lights");  // cards and the hero show it
}

TEST_F(CatalogueTest, ShowEmbedsPickTheRequestedSeriesOrVideo) {
    struct Case {
        std::string target;
        std::string highlight;
        std::string selected;
    };
    const Case cases[] = {
        {"/catalogue/v2/show/harbour-lights?embed=highlightVideo,selectedSeries,seriesList", "HRBL0301", "1001-3"},
        {"/catalogue/v2/show/harbour-lights/series/2?embed=highlightVideo,selectedSeries,seriesList", "HRBL0201",
         "1001-2"},
        {"/catalogue/v2/show/harbour-lights/video/hrbl0103?embed=highlightVideo,selectedSeries,seriesList", "HRBL0103",
         "1001-1"},
        {"/catalogue/v2/show/harbour-lights?channel=main,jex4wumbly&embed=highlightVideo,selectedSeries,seriesList",
         "HRBL0301", "1001-3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        auto show = get(c.target).json();
        EXPECT_EQ(text(show, "_entity"), "show");
        EXPECT_EQ(text(show, "_embedded.highlightVideo.houseNumber"), c.highlight);
        EXPECT_EQ(text(show, "_embedded.selectedSeries.id"), c.selected);
        EXPECT_EQ(count(show, "_embedded.selectedSeries._embedded.videoEpisodes"), 6u);
        EXPECT_EQ(count(show, "_embedded.seriesList"), 3u);
        EXPECT_EQ(at(show, "_embedded.seriesList.0").find("_embedded"), nullptr);
    }
    // Each series of the list reads apart from the others: its own subtitle, description and picture.
    auto show = get("/catalogue/v2/show/harbour-lights?embed=seriesList").json();
    const std::string seriesExpected[][3] = {
        {"Series 1", "The first series of Harbour Lights, in 6 episodes.", "/shows/harbour-lights/series-1/"},
        {"Series 2", "The second series of Harbour Lights, in 6 episodes.", "/shows/harbour-lights/series-2/"},
        {"Series 3", "The third series of Harbour Lights, in 6 episodes.", "/shows/harbour-lights/series-3/"},
    };
    for (int i = 0; i < 3; ++i) {
        const std::string prefix = "_embedded.seriesList." + std::to_string(i) + ".";
        EXPECT_EQ(text(show, prefix + "displaySubtitle"), seriesExpected[i][0]);
        EXPECT_EQ(text(show, prefix + "description"), seriesExpected[i][1]);
        EXPECT_THAT(text(show, prefix + "thumbnail"), ::testing::HasSubstr(seriesExpected[i][2]));
    }
    auto only = get("/catalogue/v2/show/glass-mountain?embed=highlightVideo").json();
    EXPECT_EQ(text(only, "_embedded.highlightVideo.houseNumber"), "GLMTFM01");  // the feature
    EXPECT_EQ(only.find("_embedded")->find("seriesList"), nullptr);

    // Href lookups: a series' link without embed answers the show with that series selected (what the show page
    // loads when the viewer switches series), its episodes and extras embedded.
    auto series = get("/catalogue/v2//show/harbour-lights/series/1").json();
    EXPECT_EQ(text(series, "_entity"), "show");
    EXPECT_EQ(text(series, "_embedded.selectedSeries.id"), "1001-1");
    EXPECT_EQ(text(series, "_embedded.selectedSeries._links.self.href"), "/show/harbour-lights/series/1");
    EXPECT_EQ(count(series, "_embedded.selectedSeries._embedded.videoEpisodes"), 6u);
    EXPECT_EQ(count(series, "_embedded.selectedSeries._embedded.videoExtras"), 1u);
    EXPECT_EQ(text(series, "_embedded.highlightVideo.houseNumber"), "HRBL0101");
    EXPECT_EQ(text(series, "_embedded.selectedSeries._links.highlightVideo.id"), "HRBL0101") << "the series' own";
    auto plain = get("/catalogue/v2/show/harbour-lights").json();
    EXPECT_EQ(plain.find("_embedded"), nullptr);
}

TEST_F(CatalogueTest, VideoRecordsCarryDerivedLinksPlaylistAndAnalytics) {
    auto video = get("/catalogue/v2/video/HRBL0103").json();
    EXPECT_EQ(text(video, "_entity"), "video");
    EXPECT_EQ(text(video, "id"), "v-HRBL0103");
    EXPECT_EQ(text(video, "type"), "episode");
    EXPECT_EQ(text(video, "showTitle"), "Harbour Lights");
    EXPECT_EQ(text(video, "seriesTitle"), "Series 1");
    EXPECT_EQ(text(video, "displaySubtitle"), "Series 1 Episode 3 The Breakwater");
    EXPECT_EQ(text(video, "pubDate"), "2024-04-01 19:30:00");
    EXPECT_EQ(text(video, "_links.self.href"), "/video/HRBL0103");
    // A show's video deep-links into its show; the lower-case form of that path, which is what the app's link
    // resolver asks for, answers the show with that video as its highlight.
    EXPECT_EQ(text(video, "_links.deeplink.href"), "/show/harbour-lights/video/HRBL0103");
    auto lookup = get("/catalogue/v2/show/harbour-lights/video/hrbl0103?embed=highlightVideo").json();
    EXPECT_EQ(text(lookup, "_embedded.highlightVideo.houseNumber"), "HRBL0103");
    EXPECT_EQ(text(lookup, "_embedded.highlightVideo.type"), "episode");
    EXPECT_EQ(at(video, "_links.show.id"), json::Value(1001));
    EXPECT_EQ(text(video, "_links.series.id"), "1001-1");
    EXPECT_EQ(text(video, "_links.nextEpisode.href"), "/video/HRBL0104");
    EXPECT_EQ(text(video, "_links.nextEpisode.title"), "Low Tide");
    EXPECT_EQ(text(video, "_embedded.playlist.0.type"), "program");
    EXPECT_EQ(text(video, "_embedded.playlist.0.streams.hls.1080"), origin() + "/streams/vod/HRBL0103/1080.m3u8");
    EXPECT_EQ(text(video, "_embedded.playlist.0.streams.hls-latest.1080"),
              origin() + "/streams/vod/HRBL0103/v7/1080.m3u8");
    EXPECT_EQ(text(video, "_embedded.playlist.0.captions.src-vtt"), origin() + "/captions/vtt/HRBL0103.vtt");
    EXPECT_EQ(text(video, "analytics.oztam.mediaId"), "HRBL0103");
    EXPECT_EQ(at(video, "analytics.oztam.mediaDuration"), json::Value(2640));

    // The last episode of a series points at the first of the next one.
    EXPECT_EQ(text(get("/catalogue/v2/video/HRBL0106").json(), "_links.nextEpisode.href"), "/video/HRBL0201");
    // Fixture variations the app must tolerate.
    auto cards = get("/catalogue/v2/video/HRBL0202").json();
    EXPECT_THAT(texts(at(cards, "_embedded.playlist"), "type"), ::testing::ElementsAre("preroll", "rating", "program"));
    EXPECT_EQ(get("/catalogue/v2/video/HRBL0203").json().find("analytics"), nullptr);
    EXPECT_EQ(text(get("/catalogue/v2/video/HRBL0205").json(), "_links.nextEpisode.href"), "/video/HRBL0206/");
    auto noShow = get("/catalogue/v2/video/HRBL0206").json();
    EXPECT_EQ(at(noShow, "_links.show").find("id"), nullptr);
    EXPECT_EQ(noShow.find("duration"), nullptr);
    auto xml = get("/catalogue/v2/video/PPLN0101").json();
    EXPECT_EQ(text(xml, "_embedded.playlist.0.captions.src-vtt"), origin() + "/streams/vod/_definst_/PPLN0101.xml");
}

// What a child's profile meets: a show's status tag has words (an empty title would draw an empty tag), and the
// children's channels carry programmes rated for children, G or PG with mild advice at most.
TEST_F(CatalogueTest, ShowStatusesHaveWordsAndChildrensProgrammesChildrensRatings) {
    auto fixtures = Fixtures::load(fixturesDirectory());
    ASSERT_TRUE(fixtures.has_value()) << fixtures.error();
    int childrens = 0;
    for (const json::Value* show : (*fixtures)->shows()) {
        const std::string slug = *textMember(*show, "slug");
        SCOPED_TRACE(slug);
        if (const json::Value* status = show->find("status")) {
            const std::string* title = textMember(*status, "title");
            EXPECT_TRUE(title && !title->empty());
        }
        const std::string* channel = textMember(*show, "channel");
        if (!channel || (*channel != "jex4wumbly" && *channel != "jex3")) continue;
        const json::Value* series = show->find("series");
        if (!series || !series->isArray()) continue;
        for (const auto& one : series->asArray()) {
            for (const char* list : {"episodes", "extras"}) {
                const json::Value* videos = one.find(list);
                if (!videos || !videos->isArray()) continue;
                for (const auto& video : videos->asArray()) {
                    SCOPED_TRACE(*textMember(video, "houseNumber"));
                    const std::string* rating = textMember(video, "classification");
                    ASSERT_TRUE(rating);
                    EXPECT_TRUE(*rating == "G" || *rating == "PG") << *rating;
                    if (const std::string* advice = textMember(video, "classificationAdvice")) {
                        EXPECT_EQ(advice->rfind("Mild ", 0), 0u) << *advice;
                    }
                    ++childrens;
                }
            }
        }
    }
    EXPECT_GT(childrens, 0);
}

// An episode's cue points lie where its end credits are: the next-episode offer and the point from which it counts
// as watched (and the in-player recommendation shows) come in its last minute. 0 is the catalogue's "no cue point";
// a video without a duration plays the stand-in's 1,800-s stream.
TEST_F(CatalogueTest, EveryEpisodesCuePointsFallInItsLastMinute) {
    auto fixtures = Fixtures::load(fixturesDirectory());
    ASSERT_TRUE(fixtures.has_value()) << fixtures.error();
    Client http = client();
    int cues = 0;
    for (const json::Value* show : (*fixtures)->shows()) {
        const json::Value* series = show->find("series");
        if (!series || !series->isArray()) continue;
        for (const auto& one : series->asArray()) {
            const json::Value* episodes = one.find("episodes");
            if (!episodes || !episodes->isArray()) continue;
            for (const auto& episode : episodes->asArray()) {
                const std::string hn = *textMember(episode, "houseNumber");
                SCOPED_TRACE(hn);
                auto video = http.get("/catalogue/v2/video/" + hn).json();
                const double end = numberMember(video, "duration").value_or(1800);
                for (const char* cue : {"nextVideoCuepoint", "doneCuePoint"}) {
                    const auto at = numberMember(video, cue);
                    if (!at || *at == 0) continue;
                    ++cues;
                    EXPECT_GE(*at, end - 60) << cue << " " << *at << " of " << end << " s";
                    EXPECT_LT(*at, end) << cue;
                }
            }
        }
    }
    EXPECT_GT(cues, 300);
}

// The texts the catalogue sends for the app to show: every video named and timed, a live stream by its channel.
TEST_F(CatalogueTest, VideosCarryTheirDisplayTextsAndLiveStreamsTheirChannelsName) {
    struct Case {
        const char* path;
        const char* subtitle;
        const char* duration;  // none: no duration, no texts
        const char* spoken;
    };
    const Case cases[] = {
        {"/catalogue/v2/video/HRBL0103", "Series 1 Episode 3 The Breakwater", "44 min", "44 minutes"},
        {"/catalogue/v2/video/HRBL0306", "Series 3 Episode 6", "", ""},             // titled "Episode 6": said once
        {"/catalogue/v2/video/HRBL01X1", "Behind Series 1", "3 min", "3 minutes"},  // an extra
        {"/catalogue/v2/video/HRBL0206", "Series 2 Episode 6", nullptr, nullptr},   // no duration
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto video = get(c.path).json();
        EXPECT_EQ(text(video, "displaySubtitle"), c.subtitle);
        if (!c.duration) {
            EXPECT_EQ(video.find("displayDuration"), nullptr);
            EXPECT_EQ(video.find("displayDurationAccessible"), nullptr);
        } else if (*c.duration) {
            EXPECT_EQ(text(video, "displayDuration"), c.duration);
            EXPECT_EQ(text(video, "displayDurationAccessible"), c.spoken);
        } else {
            EXPECT_FALSE(text(video, "displayDurationAccessible").empty());
        }
    }
    auto live = get("/catalogue/v2/livestreams").json();
    ASSERT_FALSE(at(live, "items").asArray().empty());
    for (const auto& stream : at(live, "items").asArray()) {
        EXPECT_FALSE(text(stream, "displayTitle").empty());
        EXPECT_EQ(text(stream, "displayTitle"), text(stream, "channelTitle"));
    }
}

/// `_embedded.<member>` of a record; null when absent.
const json::Value* embedded(const json::Value& record, std::string_view member) {
    const json::Value* all = record.find("_embedded");
    return all ? all->find(member) : nullptr;
}

/// The address of the first image of `record` named `name`; empty when there is none.
std::string imageNamed(const json::Value& record, std::string_view name) {
    const json::Value* images = record.find("images");
    if (!images || !images->isArray()) return {};
    for (const auto& image : images->asArray()) {
        const json::Value* n = image.find("name");
        const json::Value* url = image.find("url");
        if (n && n->isString() && n->asString() == name) return url && url->isString() ? url->asString() : "";
    }
    return {};
}

// Every card a viewer can meet carries the title and pictures it shows: the items of every collection (rails, the
// featured carousel, grids), the episodes and extras of every series and the live streams. A video or series of a
// show is shown under the show's name; every video has its episode thumbnail and the square picture a playlist
// shows for it, every live stream its on-air and off-air squares; episodes are described, and those rated PG and
// above carry their consumer advice (the player's classification notice needs both).
TEST_F(CatalogueTest, EveryCardRecordCarriesWhatItsCardShows) {
    auto http = client();
    std::vector<std::pair<std::string, json::Value>> cards;  // where, record
    auto addAll = [&](const std::string& where, const json::Value* list) {
        if (!list || !list->isArray()) return;
        for (std::size_t i = 0; i < list->asArray().size(); ++i)
            cards.emplace_back(where + " item " + std::to_string(i), list->asArray()[i]);
    };
    const auto catalogue = fixturesDirectory() / "catalogue";
    for (const auto& file : std::filesystem::directory_iterator(catalogue / "collections")) {
        const std::string id = file.path().stem().string();
        auto answer = http.get("/catalogue/v3/collection/" + id + "?embed=highlightItem&livestreams=all");
        ASSERT_EQ(answer.status, 200) << id;
        auto collection = answer.json();
        addAll("collection " + id, collection.find("items"));
        if (const json::Value* highlight = embedded(collection, "highlightItem"))
            cards.emplace_back("collection " + id + " highlight", *highlight);
    }
    std::size_t seriesCount = 0;
    for (const auto& file : std::filesystem::directory_iterator(catalogue / "shows")) {
        const std::string slug = file.path().stem().string();
        auto show = http.get("/catalogue/v2/show/" + slug + "?embed=seriesList").json();
        cards.emplace_back("show " + slug, show);
        const json::Value* seriesList = embedded(show, "seriesList");
        if (!seriesList || !seriesList->isArray()) continue;
        for (const auto& series : seriesList->asArray()) {
            const std::string href = text(series, "_links.self.href");
            auto withVideos = http.get("/catalogue/v2" + href).json();
            const json::Value* selected = embedded(withVideos, "selectedSeries");
            ASSERT_NE(selected, nullptr) << href;
            cards.emplace_back(href, *selected);
            addAll(href + " episodes", embedded(*selected, "videoEpisodes"));
            addAll(href + " extras", embedded(*selected, "videoExtras"));
            ++seriesCount;
        }
    }
    auto live = http.get("/catalogue/v2/livestreams").json();
    addAll("live streams", live.find("items"));
    EXPECT_GT(seriesCount, 20u);
    ASSERT_GT(cards.size(), 250u);

    std::size_t videosOfShows = 0, advised = 0;
    for (const auto& [where, card] : cards) {
        SCOPED_TRACE(where);
        if (text(card, "_entity") == "video") {
            const std::string square = imageNamed(card, "squareOneThumbnail");
            EXPECT_THAT(square, ::testing::StartsWith(origin() + "/images/i/"));
            if (text(card, "type") == "livestream") {
                EXPECT_EQ(text(card, "thumbnails.squareOneThumbnail"), square);
                EXPECT_THAT(text(card, "thumbnails.squareTwoThumbnail"), ::testing::EndsWith("/square-two.png"));
                EXPECT_EQ(imageNamed(card, "squareTwoThumbnail"), text(card, "thumbnails.squareTwoThumbnail"));
            } else {
                EXPECT_THAT(imageNamed(card, "episodeThumbnail"), ::testing::StartsWith(origin() + "/images/i/"));
            }
        }
        if (where.find(" episodes item ") != std::string::npos) {
            EXPECT_FALSE(text(card, "description").empty());
            const std::string rating = text(card, "classification");
            if (rating == "PG" || rating == "M" || rating == "MA15+" || rating == "R18+" || rating == "AV15+") {
                EXPECT_FALSE(text(card, "classificationAdvice").empty()) << rating;
                ++advised;
            }
        }
        const json::Value* title = card.find("displayTitle");
        ASSERT_NE(title, nullptr);
        ASSERT_TRUE(title->isString());
        EXPECT_FALSE(title->asString().empty());
        const json::Value* entity = card.find("_entity");
        const json::Value* show = card.find("_links") ? card.find("_links")->find("show") : nullptr;
        if (entity && entity->isString() && entity->asString() != "show" && show) {
            const std::string showTitle = text(card, "showTitle");
            EXPECT_FALSE(showTitle.empty());
            EXPECT_NE(title->asString().find(showTitle), std::string::npos) << "names its show";
            if (entity->asString() == "video") {
                ++videosOfShows;
                const json::Value* subtitle = card.find("displaySubtitle");
                if (subtitle) {
                    EXPECT_NE(*subtitle, *title) << "a subtitle names the video, not its show again";
                }
            }
        }
    }
    EXPECT_GT(videosOfShows, 200u);
    EXPECT_GT(advised, 50u);

    // A fixture's own pictures come first and are not named twice.
    auto film = http.get("/catalogue/v2/video/FILM0001").json();
    EXPECT_EQ(imageNamed(film, "episodeThumbnail"), origin() + "/images/i/videos/FILM0001/thumb-16x9.jpg");
    EXPECT_EQ(count(film, "images"), 3u);  // its two, and the square one
}

TEST_F(CatalogueTest, ListsKeepRequestOrderAndSkipUnknownEntries) {
    auto videos = get("/catalogue/v2/videos/HRBL0102,NOPE0000,hrbl0101").json();
    EXPECT_THAT(texts(at(videos, "items"), "houseNumber"), ::testing::ElementsAre("HRBL0102", "HRBL0101"));
    // The list the continue-watching rail is built from: its episodes link into their show, live streams do not.
    EXPECT_EQ(text(videos, "items.1._links.deeplink.href"), "/show/harbour-lights/video/HRBL0101");
    EXPECT_EQ(text(get("/catalogue/v2/videos/LIVEMAIN").json(), "items.0._links.deeplink.href"), "/video/LIVEMAIN");
    EXPECT_EQ(get("/catalogue/v2/videos/NOPE0000").body, R"({"items":[]})");
    auto shows = get("/catalogue/v2/shows/2001,nowhere,1001").json();
    EXPECT_THAT(texts(shows, "slug"), ::testing::ElementsAre("tiny-engineers", "harbour-lights"));
    EXPECT_EQ(get("/catalogue/v2/shows/9999").body, "[]");

    auto index = get("/catalogue/v2/shows?channel=jex4wumbly").json();
    std::size_t total = 0;
    for (const auto& group : at(index, "items").asArray()) total += count(group, "items");
    EXPECT_EQ(total, 3u);
    auto described = get("/catalogue/v2/shows/ad").json();
    EXPECT_EQ(count(described, "items"), 1u);
    EXPECT_EQ(text(described, "items.0.items.0.slug"), "harbour-lights");

    auto related = get("/catalogue/v2/related/show/harbour-lights?channel=main").json();
    for (const auto& show : at(related, "items").asArray()) EXPECT_EQ(text(show, "channel"), "main");
    EXPECT_GT(count(related, "items"), 0u);
    EXPECT_EQ(count(get("/catalogue/v2/related/show/harbour-lights?channel=plus").json(), "items"), 0u);

    EXPECT_EQ(count(get("/catalogue/v2/livestreams").json(), "items"), 5u);
    EXPECT_EQ(count(get("/catalogue/v2/livestreams/nt").json(), "items"), 1u);
    auto search = get("/catalogue/v2/search?keyword=HARBOUR&channel=main").json();
    EXPECT_THAT(texts(at(search, "results.items"), "slug"), ::testing::ElementsAre("harbour-lights"));
    EXPECT_EQ(text(search, "_meta.keyword"), "HARBOUR");
}

TEST_F(CatalogueTest, CollectionsFollowEmbedAndIncludeItems) {
    auto v2 = get("/catalogue/v2/collection/101").json();
    EXPECT_EQ(count(v2, "items"), 12u);
    EXPECT_NE(at(v2, "items.0").find("captions"), nullptr);  // v2: always
    EXPECT_EQ(v2.find("_embedded"), nullptr);
    auto v3 = get("/catalogue/v3/collection/101?embed=highlightItem").json();
    EXPECT_EQ(at(v3, "items.0").find("captions"), nullptr);
    EXPECT_EQ(at(v3, "items.0").find("classification"), nullptr);
    EXPECT_EQ(text(v3, "_embedded.highlightItem.houseNumber"), "HRBL0103");
    auto included =
        get("/catalogue/v3/collection/101?embed=highlightItem&include=description,captions,classification,availability")
            .json();
    EXPECT_NE(at(included, "items.0").find("captions"), nullptr);
    EXPECT_NE(at(included, "items.0").find("classification"), nullptr);
    auto series = get("/catalogue/v2/collection/104").json();
    EXPECT_EQ(text(series, "items.0._entity"), "series");
    EXPECT_EQ(text(series, "_links.self.href"), "/collection/104");
}

TEST_F(CatalogueTest, NowNextFollowsTheScheduleAndSeekTime) {
    // LIVEMAIN's cycle starts at its anchor (2024-01-01 00:00 UTC) and lasts 16,200 s.
    const double anchor = 1704067200;
    setNow(anchor + 100 * 16200 + 10);
    auto first = get("/catalogue/v2/nownext/livemain").json();
    EXPECT_EQ(text(first, "now.houseNumber"), "LIVEMAIN");
    EXPECT_EQ(at(first, "now.start"), json::Value(static_cast<std::int64_t>(anchor + 100 * 16200)));
    EXPECT_EQ(at(first, "now.end"), json::Value(static_cast<std::int64_t>(anchor + 100 * 16200 + 2700)));
    EXPECT_EQ(at(first, "next.start"), at(first, "now.end"));
    auto seek = get("/catalogue/v2/nownext/LIVEMAIN?seekTime=" +
                    std::to_string(static_cast<long long>(anchor + 100 * 16200 + 2700)))
                    .json();
    EXPECT_EQ(at(seek, "now.start"), at(first, "next.start"));
}

TEST_F(CatalogueTest, ServerTimeIsTheMovedClock) {
    EXPECT_EQ(get("/catalogue/v2/time").body, "1714550400.25");
    server().control().setClockOffset(3600);
    EXPECT_EQ(get("/catalogue/v2/time").body, "1714554000.25");
    server().control().reset();
    EXPECT_EQ(get("/catalogue/v2/time").body, "1714550400.25");
}

TEST_F(CatalogueTest, RemapNavigationAndSmallResources) {
    auto remapped = get("/catalogue/v2/remap/Collection/120").json();
    EXPECT_EQ(text(remapped, "status"), "ok");
    EXPECT_EQ(text(remapped, "_links.api.href"), "/v2/collection/120");
    EXPECT_EQ(text(get("/catalogue/v2/remap/tv-shows/harbour-lights/episodes?series=2").json(), "_links.deeplink.href"),
              "/show/harbour-lights/series/2");
    auto unknown = get("/catalogue/v2/remap/no/such/page");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.body, R"({"status":"not_found","_links":{"api":{},"deeplink":{}}})");

    auto channels = get("/catalogue/v2/navigation/channels").json();
    EXPECT_EQ(count(channels, "items"), 5u);
    EXPECT_EQ(text(channels, "items.0._links.self.href"), "/channel/main");
    EXPECT_EQ(text(channels, "_links.self.href"), "/navigation/channels");
    EXPECT_EQ(count(get("/catalogue/v3/navigation/mobile").json(), "items"), 6u);
    auto avatars = get("/catalogue/v3/image/avatar/").json();
    EXPECT_EQ(avatars.asArray().size(), 16u);
    EXPECT_EQ(text(avatars, "0.url"), origin() + "/images/i/avatars/fox.png");
    EXPECT_EQ(text(get("/catalogue/v2/alert/maintenance").json(), "title"), "Planned maintenance");
    EXPECT_EQ(count(get("/catalogue/v2/browse").json(), "_embedded.items"), 1u);
    EXPECT_EQ(get("/catalogue/v2/messages?appId=x&platform=tvos").json().asArray().size(), 1u);
}

TEST_F(CatalogueTest, RecordsUseTheAppsChannelIdsAndCarryThemAsTags) {
    // Shows, their series and videos are tagged with their channel id; a child profile's filter is compared with
    // these tags.
    struct Case {
        std::string target;
        std::string channel;
    };
    const Case cases[] = {
        {"/catalogue/v2/show/tiny-engineers", "jex4wumbly"},
        {"/catalogue/v2/video/TNEN0101", "jex4wumbly"},
        {"/catalogue/v2/show/code-club", "jex3"},
        {"/catalogue/v2/video/CODE0101", "jex3"},
        {"/catalogue/v2/show/harbour-lights", "main"},
        {"/catalogue/v2/video/HRBL0103", "main"},
        {"/catalogue/v2/show/harbour-lights/series/1", "main"},
        {"/catalogue/v2/video/LIVEKIDS", "jex4wumbly"},
        {"/catalogue/v2/show/daily-extra", "talvery"},  // the experiment-tab channel, by the app's raw id
        {"/catalogue/v2/video/DLYX0101", "talvery"},
        {"/catalogue/v2/video/LIVEXTAB", "talvery"},
    };
    for (const auto& c : cases) {
        const auto record = get(c.target).json();
        EXPECT_EQ(text(record, "channel"), c.channel) << c.target;
        EXPECT_EQ(at(record, "tags"), json::Value(json::Array{c.channel})) << c.target;
    }

    std::vector<std::string> ids;
    const auto navigation = get("/catalogue/v2/navigation/channels").json();
    for (const auto& channel : at(navigation, "items").asArray()) {
        ids.push_back(text(channel, "id"));
    }
    EXPECT_THAT(ids, ::testing::UnorderedElementsAre("main", "plus", "jex4wumbly", "jex3", "talvery"));
    EXPECT_EQ(text(get("/catalogue/v2/channel/jex4wumbly").json(), "id"), "jex4wumbly");
    EXPECT_EQ(get("/catalogue/v2/channel/kids").status, 404);
    EXPECT_EQ(text(get("/catalogue/v2/channel/talvery").json(), "title"), "Orvio Extra");
    EXPECT_EQ(get("/catalogue/v2/channel/extra").status, 404);

    // Avatars: standard ones without tags, child ones tagged with child channel ids only.
    std::size_t standard = 0, child = 0;
    const auto avatars = get("/catalogue/v3/image/avatar/").json();
    for (const auto& avatar : avatars.asArray()) {
        const auto& tags = avatar.find("tags")->asArray();
        if (tags.empty()) ++standard;
        for (const auto& tag : tags) EXPECT_THAT(tag.asString(), ::testing::AnyOf("jex4wumbly", "jex3"));
        if (!tags.empty()) ++child;
    }
    EXPECT_EQ(standard, 10u);
    EXPECT_EQ(child, 6u);
}

TEST_F(CatalogueTest, RawFixturesAreServedVerbatim) {
    auto noLinks = get("/catalogue/v2/video/RAWNOLINKS").json();
    EXPECT_EQ(noLinks.find("_links"), nullptr);
    auto mixed = get("/catalogue/v2/collection/9001").json();
    EXPECT_EQ(at(mixed, "items.1"), json::Value(7));
    EXPECT_EQ(get("/catalogue/v2/category/raw-no-embedded").json().find("_embedded"), nullptr);
    // The broken avatar list only with the item that names it.
    EXPECT_TRUE(at(get("/catalogue/v3/image/avatar?variant=broken").json(), "1").isString());
    EXPECT_TRUE(at(get("/catalogue/v3/image/avatar").json(), "1").isObject());
}

}  // namespace
}  // namespace orvio::services::test

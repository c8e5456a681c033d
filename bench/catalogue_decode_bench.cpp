// Catalogue records: Boost.JSON's own parse of a document against our parse plus the typed decode into the
// catalogue records (pages, mixed collections tried as show, video then series, shows with their series and
// episodes). Three documents, generated in-process: the home page, a large mixed collection and a show page.
// Target: parse + typed decode within twice the raw Boost.JSON parse.
#include <benchmark/benchmark.h>

#include <boost/json/parse.hpp>

#include <cstdint>
#include <string>

#include "json/Decoder.h"
#include "json/Parse.h"
#include "json/Serialize.h"
#include "rest-kit/orvio/Categories/Category.h"
#include "rest-kit/orvio/MixedCollection/MixedCollection.h"
#include "rest-kit/orvio/Show/Show.h"

namespace {

// Kept to one letter because nearly every link and title below is built with it; it returns a
// std::string, so a literal on either side of + joins instead of adding pointers.
std::string n(int i) {
    return std::to_string(i);
}

// Gives each record three image entries that differ only in type and url, so the decode has a
// small array of objects to walk in every show, video, series and collection. The number only
// keeps the urls apart: 7 gives ".../7/thumb-titled.jpg".
json::Value images(int i) {
    json::Array list;
    for (const char* type : {"thumb-titled", "portrait-titled", "square-one"}) {
        list.push_back(json::Object{{"type", type},
                                    {"url", "https://images.orvio.test/" + n(i) + "/" + type + ".jpg"},
                                    {"name", "seriesThumbnail"},
                                    {"aspectRatio", "16:9"},
                                    {"width", 1280},
                                    {"height", 720}});
    }
    return list;
}

// Used only for videos built with a playlist. The two groups differ in shape on purpose of
// variety: "hls" holds three qualities and "hls-latest" one, each next to a boolean, so string and
// boolean members share an object.
json::Value streams(const std::string& hn) {
    const std::string base = "https://127.0.0.1:43123/streams/vod/" + hn + "/";
    return json::Object{
        {"hls",
         json::Object{
             {"sd", base + "sd.m3u8"}, {"720", base + "720.m3u8"}, {"1080", base + "1080.m3u8"}, {"protected", false}}},
        {"hls-latest", json::Object{{"1080", base + "v7/1080.m3u8"}, {"protected", false}}}};
}

// Everything that identifies the video follows from i, the rest is fixed text. With i = 1 the
// house number is HRBL1001, the id v-HRBL1001, the title "Episode 1" and the next episode's link
// /video/HRBL1002. That link is only text: no video with that number has to be in the document.
json::Value video(int i, bool withPlaylist) {
    const std::string hn = "HRBL" + n(1000 + i);
    json::Object v{
        {"_entity", "video"},
        {"id", "v-" + hn},
        {"houseNumber", hn},
        {"type", "episode"},
        {"title", "Episode " + n(i)},
        {"showTitle", "Harbour Lights"},
        {"seriesTitle", "Series 1"},
        {"displayTitle", "Harbour Lights"},
        {"displaySubtitle", "Series 1 Episode " + n(i)},
        {"description", "The storm reaches the breakwater and the keeper's daughter finds the old logbook."},
        {"channel", "main"},
        {"duration", 2640},
        {"displayDuration", "44m"},
        {"captions", true},
        {"playable", true},
        {"classification", "M"},
        {"pubDate", "2024-04-01 19:30:00"},
        {"expireDate", "2030-04-01 19:30:00"},
        {"nextVideoCuepoint", 2580},
        {"doneCuePoint", 2600},
        {"thumbnail", "https://images.orvio.test/videos/" + hn + "/thumb-16x9.jpg"},
        {"thumbnails", json::Object{{"portrait", "https://images.orvio.test/p.jpg"},
                                    {"episodePortrait", "https://images.orvio.test/ep.jpg"}}},
        {"status", json::Object{{"title", "New"}, {"theme", "default"}}},
        {"tags", json::Array{"drama", "coast"}},
        {"images", images(i)},
        {"_links", json::Object{{"self", json::Object{{"href", "/video/" + hn}}},
                                {"deeplink", json::Object{{"href", "/show/harbour-lights/video/" + hn}}},
                                {"show", json::Object{{"id", 1001}, {"href", "/show/harbour-lights"}}},
                                {"series", json::Object{{"id", "1001-1"}, {"href", "/show/harbour-lights/series/1"}}},
                                {"nextEpisode", json::Object{{"href", "/video/HRBL" + n(1001 + i)}, {"title", "Next"}}},
                                {"categories", json::Array{json::Object{{"href", "/category/drama"}}}}}},
    };
    // The playlist with its streams and the analytics block make a video much heavier, so they are
    // added only on request. Videos in collections, series and extras go without them; the show
    // page's highlight video is the one that has them.
    if (withPlaylist) {
        v.set("_embedded",
              json::Object{{"playlist", json::Array{json::Object{
                                            {"type", "program"},
                                            {"title", "Episode " + n(i)},
                                            {"captions", json::Object{{"src-vtt", "https://c/" + hn + ".vtt"}}},
                                            {"streams", streams(hn)}}}}});
        v.set("analytics",
              json::Object{{"oztam", json::Object{{"publisherId", "pub"}, {"mediaId", hn}, {"mediaDuration", 2640}}},
                           {"dataLayer", json::Object{{"d_id", hn}, {"d_series_name", "Harbour Lights"}}}});
    }
    return v;
}

// The id is a number here, while videos and series carry strings, so the decode meets both kinds.
// show(1) gets id 1001, the show id that the links in video() and series() carry.
json::Value show(int i) {
    return json::Object{
        {"_entity", "show"},
        {"id", 1000 + i},
        {"slug", "show-" + n(i)},
        {"type", "series"},
        {"title", "Show " + n(i)},
        {"displayTitle", "Show " + n(i)},
        {"description", "A family saga on the coast, with storms, secrets and a lighthouse."},
        {"channel", "main"},
        {"captions", true},
        {"episodeCount", 18},
        {"updated", "2024-04-30 18:00:00"},
        {"thumbnail", "https://images.orvio.test/shows/" + n(i) + "/thumb-16x9.jpg"},
        {"thumbnails", json::Object{{"portrait", "https://images.orvio.test/p.jpg"},
                                    {"portraitTitled", "https://images.orvio.test/pt.jpg"}}},
        {"status", json::Object{{"title", "New Series"}, {"theme", "default"}}},
        {"phrases", json::Object{{"genre", json::Array{"Mystery", "Drama"}}, {"mood", json::Array{"Tense"}}}},
        {"participants", json::Array{json::Object{{"title", "Cast"}, {"list", "Ada Rivers, Bo Lane"}}}},
        {"tags", json::Array{"drama"}},
        {"images", images(i)},
        {"_links",
         json::Object{{"self", json::Object{{"href", "/show/show-" + n(i)}}},
                      {"deeplink", json::Object{{"href", "/show/show-" + n(i)}}},
                      {"trailer", json::Object{{"id", "TR" + n(i)}, {"href", "/video/TR" + n(i)}}},
                      {"highlightVideo", json::Object{{"id", "v"}, {"href", "/video/v"}, {"playTitle", "Play"}}}}},
    };
}

// Builds a series with its episodes embedded, or a bare one when episodes is 0.
json::Value series(int i, int episodes) {
    json::Array eps;
    // Each series takes a block of 100 video numbers: series 1 with 24 episodes uses 100 to 123,
    // house numbers HRBL1100 to HRBL1123. More than 100 episodes would run into the next series'
    // block.
    for (int e = 0; e < episodes; ++e) eps.push_back(video(i * 100 + e, false));
    json::Object s{
        {"_entity", "series"},
        {"id", "1001-" + n(i)},
        {"title", "Series " + n(i)},
        {"showTitle", "Harbour Lights"},
        {"displayTitle", "Series " + n(i)},
        {"description", "The second winter."},
        {"thumbnail", "https://images.orvio.test/series/" + n(i) + ".jpg"},
        {"episodeCount", episodes},
        {"images", images(i)},
        {"_links", json::Object{{"self", json::Object{{"href", "/show/harbour-lights/series/" + n(i)}}},
                                {"deeplink", json::Object{{"href", "/show/harbour-lights/series/" + n(i)}}},
                                {"show", json::Object{{"id", 1001}, {"href", "/show/harbour-lights"}}}}},
    };
    // With no episodes the whole "_embedded" member is left out rather than written with an empty
    // array. The list is moved from here, so it must not be read afterwards.
    if (episodes > 0) s.set("_embedded", json::Object{{"videoEpisodes", std::move(eps)}});
    return s;
}

// Fills a rail with shows, videos and series in turn, so the mixed decode has to tell the kinds
// apart at every item. Item numbers are id * 1000 + i: rail 101 holds 101000 to 101011. They stay
// distinct between rails while a rail has at most 1000 items.
json::Value collection(int id, int items) {
    json::Array list;
    for (int i = 0; i < items; ++i) {
        switch (i % 3) {
            case 0:
                list.push_back(show(id * 1000 + i));
                break;
            case 1:
                list.push_back(video(id * 1000 + i, false));
                break;
            // Reached only for remainder 2, as i is never negative. The series has no episodes,
            // which keeps the items of a rail flat.
            default:
                list.push_back(series(id * 1000 + i, 0));
                break;
        }
    }
    return json::Object{{"id", id},
                        {"title", "Rail " + n(id)},
                        {"type", "standard"},
                        {"items", std::move(list)},
                        {"images", images(id)},
                        {"_links", json::Object{{"self", json::Object{{"href", "/collection/" + n(id)}}}}}};
}

// Both sides of the comparison start from this serialized text, so they read exactly the same
// bytes.
std::string text(const json::Value& v) {
    return json::serialize(v).value();
}

// The document is built on the first call and kept for the whole run, so repeated calls of a
// benchmark function get the same text. The callers pass it as an argument, before the timed loop
// begins, which leaves the building out of the measurement.
const std::string& homePage() {
    static const std::string doc = [] {
        json::Array collections;
        // Fourteen rails of 12 items, numbered 101 to 114, plus the featured one, number 100, with
        // 8: 176 items in all.
        for (int c = 1; c <= 14; ++c) collections.push_back(collection(100 + c, 12));
        return text(json::Object{
            {"id", "home"},
            {"title", "Home"},
            {"theme", "default"},
            {"banner", json::Object{{"large", "https://b/l.jpg"}, {"small", "https://b/s.jpg"}, {"link", "/show/x"}}},
            {"_links", json::Object{{"self", json::Object{{"href", "/home"}}}}},
            {"_embedded",
             json::Object{{"featuredCollection", collection(100, 8)}, {"collections", std::move(collections)}}}});
    }();
    return doc;
}

const std::string& largeCollection() {
    // 600 items in one rail, 200 of each kind, so the time is dominated by the item decode.
    static const std::string doc = text(collection(500, 600));
    return doc;
}

const std::string& showPage() {
    static const std::string doc = [] {
        // Not const, because the embedded part is added to the finished show below.
        json::Value s = show(1);
        json::Array list;
        // The list holds the six series without episodes; only the selected one, series 1 again,
        // carries its 24.
        for (int i = 1; i <= 6; ++i) list.push_back(series(i, 0));
        json::Array extras;
        // Numbers 900 to 905 keep the extras' house numbers (HRBL1900 to HRBL1905) apart from
        // those of the selected series' episodes.
        for (int i = 0; i < 6; ++i) extras.push_back(video(900 + i, false));
        s.asObject().set("_embedded", json::Object{{"highlightVideo", video(1, true)},
                                                   {"selectedSeries", series(1, 24)},
                                                   {"seriesList", std::move(list)},
                                                   {"videoExtras", std::move(extras)}});
        return text(s);
    }();
    return doc;
}

// The baseline. The value is local to the loop body, so freeing the tree is timed along with
// building it, as in typedDecode. DoNotOptimize keeps the compiler from dropping a result nobody
// reads.
void boostParse(benchmark::State& state, const std::string& doc) {
    for (auto _ : state) {
        auto v = boost::json::parse(doc);
        benchmark::DoNotOptimize(v);
    }
    // Total bytes over all iterations, from which the library reports throughput; that makes
    // documents of different sizes comparable.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}

// T is the record the document's root decodes into and has to be named by the caller, since it
// can't be deduced from the arguments. Parse and decode both sit inside the loop, so the time
// covers the full way from text to record.
template <class T>
void typedDecode(benchmark::State& state, const std::string& doc) {
    for (auto _ : state) {
        auto v = json::parse(doc);
        auto record = json::decode<T>(*v);
        // A document that no longer fits its record ends the benchmark with the decoder's
        // description instead of a time. The return is needed: SkipWithError marks the run but
        // does not leave the loop body.
        if (!record) {
            state.SkipWithError(record.error().describe().c_str());
            return;
        }
        benchmark::DoNotOptimize(record);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}

void BM_HomePage_BoostParse(benchmark::State& s) {
    boostParse(s, homePage());
}
void BM_HomePage_TypedDecode(benchmark::State& s) {
    // The home page decodes as a Category, with its rails in the embedded part.
    typedDecode<restkit::Category>(s, homePage());
}
void BM_LargeCollection_BoostParse(benchmark::State& s) {
    boostParse(s, largeCollection());
}
void BM_LargeCollection_TypedDecode(benchmark::State& s) {
    typedDecode<restkit::MixedCollection>(s, largeCollection());
}
void BM_ShowPage_BoostParse(benchmark::State& s) {
    boostParse(s, showPage());
}
void BM_ShowPage_TypedDecode(benchmark::State& s) {
    typedDecode<restkit::Show>(s, showPage());
}

// Registered in pairs over the same document, so the two times to compare stand next to each other
// in the report. The ratio is not computed here; it has to be read off the two rows.
BENCHMARK(BM_HomePage_BoostParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HomePage_TypedDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargeCollection_BoostParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargeCollection_TypedDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowPage_BoostParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowPage_TypedDecode)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

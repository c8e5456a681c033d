// JSON parse and typed decode of a catalogue-sized document (about 1 MB, generated in-process): Boost.JSON's
// own parse of the bytes against our parse plus the typed decode into records. Target: parse + decode within
// twice the raw Boost.JSON parse.
#include <benchmark/benchmark.h>

#include <boost/json/parse.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/Decoder.h"
#include "json/Parse.h"
#include "json/Serialize.h"

namespace {

// ---- The records -------------------------------------------------------------------------------------------

struct Image {
    std::string url;
    int width = 0;
    int height = 0;
    std::optional<std::string> aspect;
    static Image decode(json::Reader& r) {
        Image i;
        i.url = r.req<std::string>("url");
        i.width = r.soft<int>("width", 0);
        i.height = r.soft<int>("height", 0);
        i.aspect = r.soft<std::string>("aspect");
        return i;
    }
};

struct Credit {
    std::string name;
    std::string role;
    std::optional<std::string> character;
    static Credit decode(json::Reader& r) {
        Credit c;
        c.name = r.req<std::string>("name");
        c.role = r.req<std::string>("role");
        c.character = r.opt<std::string>("character");
        return c;
    }
};

enum class ItemType { Show, Episode, Movie, Live };

}  // namespace

template <>
struct json::RawValue<ItemType> {
    static std::optional<ItemType> fromRaw(std::string_view s) {
        if (s == "show") return ItemType::Show;
        if (s == "episode") return ItemType::Episode;
        if (s == "movie") return ItemType::Movie;
        if (s == "live") return ItemType::Live;
        return std::nullopt;
    }
};

namespace {

struct Item {
    std::string id, slug, title;
    std::optional<std::string> subtitle, description, shortDescription, classification, consumerAdvice;
    ItemType type = ItemType::Show;
    std::int64_t houseNumber = 0;
    int year = 0, seasonNumber = 0, episodeNumber = 0, durationSeconds = 0, seasonCount = 0;
    double rating = 0, popularity = 0;
    std::optional<double> progress;
    bool isLive = false, isPremium = false, hasCaptions = false, hasAudioDescription = false, isNew = false;
    std::optional<bool> isFavourite;
    std::vector<std::string> genres, keywords, countries, languages;
    std::vector<Credit> credits;
    std::optional<Image> thumbnail, hero, poster, logo, background;
    std::string deeplink, apiHref, shareUrl;
    std::optional<std::string> broadcastStart, broadcastEnd, availableFrom, availableUntil;
    std::optional<std::string> channel, network, seriesTitle, seriesSlug, trailerId, analyticsId;
    std::uint32_t viewCount = 0;
    std::vector<int> seasonNumbers;

    static Item decode(json::Reader& r) {
        Item i;
        i.id = r.req<std::string>("id");
        i.slug = r.req<std::string>("slug");
        i.title = r.req<std::string>("title");
        i.subtitle = r.opt<std::string>("subtitle");
        i.description = r.opt<std::string>("description");
        i.shortDescription = r.soft<std::string>("shortDescription");
        i.classification = r.opt<std::string>("classification");
        i.consumerAdvice = r.soft<std::string>("consumerAdvice");
        i.type = r.req<ItemType>("type");
        i.houseNumber = r.soft<std::int64_t>("houseNumber", 0);
        i.year = r.soft<int>("year", 0);
        i.seasonNumber = r.soft<int>("seasonNumber", 0);
        i.episodeNumber = r.soft<int>("episodeNumber", 0);
        i.durationSeconds = r.soft<int>("durationSeconds", 0);
        i.seasonCount = r.soft<int>("seasonCount", 0);
        i.rating = r.soft<double>("rating", 0);
        i.popularity = r.soft<double>("popularity", 0);
        i.progress = r.opt<double>("progress");
        i.isLive = r.soft<bool>("isLive", false);
        i.isPremium = r.soft<bool>("isPremium", false);
        i.hasCaptions = r.soft<bool>("hasCaptions", false);
        i.hasAudioDescription = r.soft<bool>("hasAudioDescription", false);
        i.isNew = r.soft<bool>("isNew", false);
        i.isFavourite = r.opt<bool>("isFavourite");
        i.genres = r.failableList<std::string>("genres");
        i.keywords = r.soft<std::vector<std::string>>("keywords", {});
        i.countries = r.soft<std::vector<std::string>>("countries", {});
        i.languages = r.soft<std::vector<std::string>>("languages", {});
        i.credits = r.soft<json::FailableList<Credit>>("credits", {});
        auto images = r.softObj("images");
        i.thumbnail = images.soft<Image>("thumbnail");
        i.hero = images.soft<Image>("hero");
        i.poster = images.soft<Image>("poster");
        i.logo = images.soft<Image>("logo");
        i.background = images.soft<Image>("background");
        auto links = r.obj("_links");
        i.deeplink = links.soft<std::string>({"deeplink", "href"}, "");
        i.apiHref = links.req<std::string>({"api", "href"});
        i.shareUrl = links.soft<std::string>({"share", "href"}, "");
        i.broadcastStart = r.opt<std::string>("broadcastStart");
        i.broadcastEnd = r.opt<std::string>("broadcastEnd");
        i.availableFrom = r.soft<std::string>("availableFrom");
        i.availableUntil = r.soft<std::string>("availableUntil");
        i.channel = r.opt<std::string>("channel");
        i.network = r.soft<std::string>("network");
        i.seriesTitle = r.opt<std::string>("seriesTitle");
        i.seriesSlug = r.opt<std::string>("seriesSlug");
        i.trailerId = r.soft<std::string>("trailerId");
        i.analyticsId = r.soft<std::string>("analyticsId");
        i.viewCount = r.soft<std::uint32_t>("viewCount", 0);
        i.seasonNumbers = r.soft<std::vector<int>>("seasonNumbers", {});
        return i;
    }
};

struct Rail {
    std::string id;
    std::string title;
    std::vector<Item> items;
    static Rail decode(json::Reader& r) {
        Rail rail;
        rail.id = r.req<std::string>("id");
        rail.title = r.req<std::string>("title");
        rail.items = r.failableList<Item>("items");
        return rail;
    }
};

struct Catalogue {
    std::string name;
    int total = 0;
    std::vector<Rail> rails;
    static Catalogue decode(json::Reader& r) {
        Catalogue c;
        auto page = r.obj("page");
        c.name = page.req<std::string>("name");
        c.total = page.req<int>("total");
        c.rails = r.list<Rail>("rails");
        return c;
    }
};

// ---- The document ------------------------------------------------------------------------------------------

json::Value image(int n, int w, int h) {
    return json::Object{{"url", "https://images.orvio.test/" + std::to_string(n) + "/" + std::to_string(w) + "x" +
                                    std::to_string(h) + ".jpg"},
                        {"width", w},
                        {"height", h},
                        {"aspect", w > h ? "16:9" : "2:3"}};
}

json::Value item(int n) {
    static const char* kTypes[] = {"show", "episode", "movie", "live"};
    const std::string id = "item-" + std::to_string(n);
    json::Array credits;
    for (int c = 0; c < 4; ++c) {
        json::Object credit{{"name", "Person " + std::to_string(n * 7 + c)}, {"role", c == 0 ? "director" : "cast"}};
        if (c > 0) credit.set("character", "Character " + std::to_string(c));
        credits.push_back(std::move(credit));
    }
    json::Object o{
        {"id", id},
        {"slug", "the-show-number-" + std::to_string(n)},
        {"title", "The Show Number " + std::to_string(n)},
        {"subtitle", n % 3 == 0 ? json::Value() : json::Value("Season " + std::to_string(n % 9 + 1))},
        {"description", "A long description of item " + std::to_string(n) +
                            ", which follows a family through three generations of life on the coast, "
                            "with storms, secrets and a lighthouse nobody has climbed in decades."},
        {"shortDescription", "Three generations on the coast."},
        {"classification", "M"},
        {"consumerAdvice", "Coarse language, violence"},
        {"type", kTypes[n % 4]},
        {"houseNumber", 100000000 + n},
        {"year", 1990 + n % 35},
        {"seasonNumber", n % 9 + 1},
        {"episodeNumber", n % 13 + 1},
        {"durationSeconds", 1500 + n % 3000},
        {"seasonCount", n % 9 + 1},
        {"rating", 3.5 + (n % 10) / 10.0},
        {"popularity", n * 0.731},
        {"progress", n % 2 == 0 ? json::Value(0.25) : json::Value()},
        {"isLive", n % 4 == 3},
        {"isPremium", n % 5 == 0},
        {"hasCaptions", true},
        {"hasAudioDescription", n % 7 == 0},
        {"isNew", n % 11 == 0},
        {"isFavourite", false},
        {"genres", json::Array{"Drama", "Family", n % 2 ? json::Value("Mystery") : json::Value(7)}},
        {"keywords", json::Array{"coast", "lighthouse", "family saga", "storm"}},
        {"countries", json::Array{"AU", "NZ"}},
        {"languages", json::Array{"en"}},
        {"credits", std::move(credits)},
        {"images", json::Object{{"thumbnail", image(n, 640, 360)},
                                {"hero", image(n, 1920, 1080)},
                                {"poster", image(n, 600, 900)},
                                {"logo", image(n, 400, 200)},
                                {"background", image(n, 3840, 2160)}}},
        {"_links", json::Object{{"deeplink", json::Object{{"href", "orvio://show/" + id}}},
                                {"api", json::Object{{"href", "https://api.orvio.test/v2/items/" + id}}},
                                {"share", json::Object{{"href", "https://orvio.test/s/" + id}}}}},
        {"broadcastStart", "2024-03-01T19:30:00Z"},
        {"broadcastEnd", "2024-03-01T20:30:00Z"},
        {"availableFrom", "2024-03-01T00:00:00Z"},
        {"availableUntil", "2025-03-01T00:00:00Z"},
        {"channel", "Orvio One"},
        {"network", "Orvio"},
        {"seriesTitle", "The Show"},
        {"seriesSlug", "the-show"},
        {"trailerId", "tr-" + std::to_string(n)},
        {"analyticsId", "an-" + std::to_string(n)},
        {"viewCount", n * 13},
        {"seasonNumbers", json::Array{1, 2, 3}},
        {"extraUnusedMember", json::Object{{"a", 1}, {"b", json::Array{1, 2, 3}}}},
    };
    return o;
}

const std::string& document() {
    static const std::string text = [] {
        json::Array rails;
        int n = 0;
        for (int r = 0; r < 30; ++r) {
            json::Array items;
            for (int i = 0; i < 15; ++i) items.push_back(item(n++));
            rails.push_back(json::Object{{"id", "rail-" + std::to_string(r)},
                                         {"title", "Rail " + std::to_string(r)},
                                         {"items", std::move(items)}});
        }
        json::Value doc = json::Object{{"page", json::Object{{"name", "home"}, {"total", n}}}, {"rails", rails}};
        return json::serialize(doc).value();
    }();
    return text;
}

// ---- Benchmarks --------------------------------------------------------------------------------------------

void BM_BoostJsonParse(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        auto v = boost::json::parse(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BoostJsonParse)->Unit(benchmark::kMillisecond);

void BM_OrvioParse(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        auto v = json::parse(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_OrvioParse)->Unit(benchmark::kMillisecond);

void BM_OrvioParseAndDecode(benchmark::State& state) {
    const std::string& text = document();
    std::size_t items = 0;
    for (auto _ : state) {
        auto v = json::parse(text);
        auto catalogue = json::decode<Catalogue>(*v);
        if (!catalogue) {
            state.SkipWithError(catalogue.error().describe().c_str());
            return;
        }
        items = 0;
        for (const Rail& r : catalogue->rails) items += r.items.size();
        benchmark::DoNotOptimize(catalogue);
    }
    state.counters["items"] = static_cast<double>(items);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_OrvioParseAndDecode)->Unit(benchmark::kMillisecond);

void BM_OrvioDecodeOnly(benchmark::State& state) {
    const std::string& text = document();
    const json::Value v = json::parse(text).value();
    for (auto _ : state) {
        auto catalogue = json::decode<Catalogue>(v);
        benchmark::DoNotOptimize(catalogue);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_OrvioDecodeOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

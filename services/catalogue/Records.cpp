/*
 * Builds the JSON records of a catalogue (shows, series, videos, live streams, collections, pages,
 * now-and-next schedules, search results) out of fixture records. A public lookup finds its record
 * through fixtures_, gives nullopt or an empty list when nothing fits, and hands the record to a
 * render method. The render methods copy a record's own members, fill in what is absent, then add
 * links and embedded records. They nest: a page renders collections, a collection renders items,
 * and an item is a show, a video or a series. Stream and picture addresses are written with the
 * marker "{origin}", which substituteText replaces in a text.
 */
#include "services/catalogue/Records.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "services/Dates.h"
#include "services/Fixtures.h"

namespace orvio::services {

namespace {

// Compared exactly and in lower case by isAreaCode, so "nsw" is an area code and "NSW" is not.
constexpr const char* areaCodes[] = {"nsw", "vic", "qld", "wa", "sa", "tas", "act", "nt"};
// The order in which stream addresses are written, whatever order a fixture lists its rungs in. A
// rung that is not named here is left out of the output, so a new one has to be added here first.
constexpr const char* rungOrder[] = {"sd-low", "sd", "720", "1080"};

json::Object link(const std::string& href) {
    return json::Object{{"href", href}};
}

/// A copy of a fixture record without the members the stand-in keeps for itself.
json::Object wireCopy(const json::Value& fixture, std::initializer_list<std::string_view> internal) {
    json::Object out;
    // A record that is not an object yields an empty object, so a caller can go on setting members
    // on the result.
    if (!fixture.isObject()) return out;
    for (const auto& member : fixture.asObject()) {
        // Dropped for all callers, whatever they list: it holds the switches that fixtureFlag and
        // fixtureText read.
        if (member.key == "_fixture") continue;
        if (std::find(internal.begin(), internal.end(), member.key) != internal.end()) continue;
        out.appendUnchecked(member.key, member.value);
    }
    return out;
}

// Fills a gap and leaves a member that is already there. For two calls with the same key the first
// one wins, so the order of the calls in the render methods is an order of preference.
void setDefault(json::Object& object, const std::string& key, json::Value value) {
    if (!object.contains(key)) object.set(key, std::move(value));
}

/// "first", "second", ... for the series of a show; past the tenth, "number 11".
std::string seriesOrdinal(int n) {
    static constexpr const char* words[] = {"first", "second",  "third",  "fourth", "fifth",
                                            "sixth", "seventh", "eighth", "ninth",  "tenth"};
    // Zero and negative numbers take the same way out as those past ten: 3 gives "third", 0 gives
    // "number 0".
    return n >= 1 && n <= 10 ? words[n - 1] : "number " + std::to_string(n);
}

/// The show's picture address with the series' own folder before the file name: `…/shows/<slug>/series-<n>/<file>`,
/// which the image service draws as that series (the show's title over "Series <n>"). Empty without one.
std::string seriesPicture(const json::Value& show, int n) {
    const json::Value* thumbnail = show.find("thumbnail");
    if (!thumbnail || !thumbnail->isString()) return {};
    const std::string& address = thumbnail->asString();
    // Both halves keep the slash, which puts the new folder between two slashes:
    // "/shows/reef/thumb.jpg" with n = 2 becomes "/shows/reef/" + "series-2" + "/thumb.jpg".
    const auto slash = address.rfind('/');
    if (slash == std::string::npos) return {};
    return address.substr(0, slash + 1) + "series-" + std::to_string(n) + address.substr(slash);
}

// Null both when the record has no "_fixture" and when "_fixture" lacks the key; callers need not
// tell the two apart.
const json::Value* fixtureMember(const json::Value& record, std::string_view key) {
    const json::Value* internal = record.find("_fixture");
    return internal ? internal->find(key) : nullptr;
}

// A switch that is missing or is not a boolean counts as off, so a fixture names only the oddities
// it wants.
bool fixtureFlag(const json::Value& record, std::string_view key) {
    const json::Value* value = fixtureMember(record, key);
    return value && value->isBool() && value->asBool();
}

// Missing and non-text values come back as an empty string, which callers read as "not wanted".
std::string fixtureText(const json::Value& record, std::string_view key) {
    const json::Value* value = fixtureMember(record, key);
    return value && value->isString() ? value->asString() : std::string();
}

// The list inside "_fixture" is preferred to a public "rungs" member. Entries that are not text
// are passed over, and if nothing is left the record gets "sd" and "720". An empty list therefore
// means the default pair, not a video without streams.
std::vector<std::string> rungsOf(const json::Value& record) {
    std::vector<std::string> rungs;
    const json::Value* list = fixtureMember(record, "rungs");
    if (!list) list = record.find("rungs");
    if (list && list->isArray()) {
        for (const auto& r : list->asArray()) {
            if (r.isString()) rungs.push_back(r.asString());
        }
    }
    if (rungs.empty()) rungs = {"sd", "720"};
    return rungs;
}

// No filter lets every show through. With a filter a show needs a channel that is in the set: a
// show without a channel is refused, and an empty set refuses all shows.
bool channelAllowed(const json::Value& show, const std::optional<std::set<std::string>>& channels) {
    if (!channels) return true;
    auto channel = textMember(show, "channel");
    return channel && channels->count(*channel);
}

std::string showSlug(const json::Value& show) {
    auto slug = textMember(show, "slug");
    return slug ? *slug : std::string();
}

// 0 stands for "no usable id": a missing id, one that is not an integer, zero and negative numbers
// all end up there.
std::uint64_t showId(const json::Value& show) {
    const json::Value* id = show.find("id");
    auto value = id ? integerOf(*id) : std::nullopt;
    return value && *value > 0 ? static_cast<std::uint64_t>(*value) : 0;
}

// The key under which fixtures_.video is asked for a video and from which its paths and stream
// addresses are built. Empty when the record has none.
std::string houseNumber(const json::Value& video) {
    auto hn = textMember(video, "houseNumber");
    return hn ? *hn : std::string();
}

/// The tags of a record of `channel`: the channel id, which is what the app compares with a child profile's
/// channel filter. None without a channel.
json::Array channelTags(const std::string& channel) {
    return channel.empty() ? json::Array{} : json::Array{channel};
}

// Null for a missing member and for one of another type alike, so callers treat a malformed list
// as an absent one.
const json::Array* arrayOf(const json::Value& value, std::string_view key) {
    const json::Value* member = value.find(key);
    return member ? member->ifArray() : nullptr;
}

/// The duration texts the catalogue sends with a duration in seconds, in whole minutes (one at least), as the
/// collections' own: "44 min" and "44 minutes".
void setDurationTexts(json::Object& out, const json::Value& record) {
    const auto seconds = numberMember(record, "duration");
    // Without a positive duration neither text is set, rather than claiming "1 min" for an unknown
    // length.
    if (!seconds || *seconds <= 0) return;
    // Rounds to the nearest minute, then lifts zero to one: 2650 seconds is 44.17 minutes and
    // gives "44 min", while 20 seconds rounds to 0 and gives "1 min" and "1 minute".
    const auto minutes = std::max<std::int64_t>(1, std::llround(*seconds / 60.0));
    const std::string n = std::to_string(minutes);
    setDefault(out, "displayDuration", n + " min");
    setDefault(out, "displayDurationAccessible", n + (minutes == 1 ? " minute" : " minutes"));
}

/// One catalogue image entry.
json::Object imageInfo(const std::string& type, const std::string& name, const std::string& url, int width,
                       int height) {
    // The ratio is written from the pixel sizes as they are, not reduced: 1920 by 1080 gives
    // "1920:1080".
    return json::Object{{"type", type},      {"url", url},
                        {"name", name},      {"aspectRatio", std::to_string(width) + ":" + std::to_string(height)},
                        {"width", width},    {"height", height},
                        {"_entity", "image"}};
}

/// Adds to the record's `images` each of `derived` whose name no listed image has: a fixture's own images win,
/// and what it leaves out is there as the catalogue sends it.
void addImages(json::Object& out, std::vector<json::Object> derived) {
    json::Array images;
    // The fixture's own images come first in the list. An "images" member that is not an array is
    // ignored and replaced below.
    if (const json::Value* own = out.find("images"); own && own->isArray()) images = own->asArray();
    // A missing or non-text name reads as an empty string, which keeps the comparison below free
    // of null checks.
    auto text = [](const json::Value& image, std::string_view key) {
        const json::Value* member = image.find(key);
        return member && member->isString() ? member->asString() : std::string();
    };
    for (auto& image : derived) {
        const json::Value candidate(std::move(image));
        // Searches the growing list, so a derived image is also held back by an earlier derived
        // one of the same name.
        const bool listed = std::any_of(images.begin(), images.end(), [&](const json::Value& existing) {
            return text(existing, "name") == text(candidate, "name");
        });
        if (!listed) images.push_back(candidate);
    }
    out.set("images", std::move(images));
}

}  // namespace

Records::Records(const Fixtures& fixtures, std::string origin) : fixtures_(fixtures), origin_(std::move(origin)) {}

bool Records::isAreaCode(const std::string& code) {
    return std::any_of(std::begin(areaCodes), std::end(areaCodes), [&](const char* c) { return code == c; });
}

std::string Records::substituteText(std::string text, const std::string& origin) {
    static constexpr std::string_view marker = "{origin}";
    // Each search resumes behind the text just inserted. Starting again at the same place would
    // never end if the origin itself contained the marker.
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + origin.size()))
        text.replace(at, marker.size(), origin);
    return text;
}

// Empty for an unknown channel and for one without a title, so callers can put the result straight
// into a record.
std::string Records::channelTitle(const std::string& id) const {
    const json::Value* channel = fixtures_.channel(id);
    auto title = channel ? textMember(*channel, "title") : nullptr;
    return title ? *title : std::string();
}

// The nested records are held back from the copy: a show is sent with a count of its episodes, and
// show() embeds series and videos on request.
json::Value Records::renderShow(const json::Value& show) const {
    json::Object out = wireCopy(show, {"series", "extras", "films", "trailer"});
    std::string slug = showSlug(show);
    // Set ahead of the copied members, so "_entity" leads the record and a fixture that brings its
    // own value replaces this one.
    json::Object result{{"_entity", "show"}};
    for (auto& member : out) result.set(member.key, member.value);
    // Adds up the episodes of all series: series of 6 and 8 episodes give 14. Extras and films do
    // not count, and a series without an episode list adds nothing.
    std::uint64_t episodes = 0;
    if (auto* series = arrayOf(show, "series")) {
        for (const auto& s : *series) {
            if (auto* list = arrayOf(s, "episodes")) episodes += list->size();
        }
    }
    setDefault(result, "episodeCount", episodes);
    // As the catalogue sends it: the title to display, which for a show is its title.
    if (auto title = textMember(show, "title")) setDefault(result, "displayTitle", *title);
    setDurationTexts(result, show);
    if (auto channel = textMember(show, "channel")) {
        setDefault(result, "channelTitle", channelTitle(*channel));
        setDefault(result, "tags", channelTags(*channel));
    }
    json::Object links{{"self", link("/show/" + slug)}, {"deeplink", link("/show/" + slug)}};
    if (const json::Value* trailer = show.find("trailer"); trailer && trailer->isObject()) {
        std::string hn = houseNumber(*trailer);
        // With the fixture's switch on, the trailer link carries an address and no id, so that
        // form can be served as well.
        if (fixtureFlag(*trailer, "trailerWithoutId"))
            links.set("trailer", link("/video/" + hn));
        else
            links.set("trailer", json::Object{{"id", hn}, {"href", "/video/" + hn}});
    }
    // Merged last and key by key: a link in the fixture replaces the built one of the same name,
    // and the other built links stay.
    if (const json::Value* existing = show.find("_links"); existing && existing->isObject()) {
        for (const auto& member : existing->asObject()) links.set(member.key, member.value);
    }
    result.set("_links", std::move(links));
    return result;
}

// Renders one series in the context of its show, from which it takes title, channel, picture and
// the first half of its id. withVideos decides whether the episodes and extras are rendered into
// the record too; without it the record stays small enough for a list of series.
json::Value Records::renderSeries(const json::Value& show, const json::Value& series, bool withVideos) const {
    std::string slug = showSlug(show);
    // A series without a number is treated as the first. The number itself is not sent as "n"; it
    // appears in the id, the address and the texts below.
    int n = static_cast<int>(numberMember(series, "n").value_or(1));
    std::string href = "/show/" + slug + "/series/" + std::to_string(n);
    // Show id and series number: series 2 of show 41 is "41-2". renderVideo writes the same form
    // into its "series" link, so the two have to change together.
    json::Object out{{"_entity", "series"}, {"id", std::to_string(showId(show)) + "-" + std::to_string(n)}};
    for (auto& member : wireCopy(series, {"n", "episodes", "extras"})) out.set(member.key, member.value);
    auto showTitle = textMember(show, "title");
    setDefault(out, "showTitle", showTitle ? *showTitle : "");
    auto title = textMember(series, "title");
    // "Reef" and "Series 2" give "Reef: Series 2". Without a show title the series title stands
    // alone, with no colon.
    setDefault(out, "displayTitle", (showTitle ? *showTitle + ": " : std::string()) + (title ? *title : ""));
    auto* episodes = arrayOf(series, "episodes");
    auto* extras = arrayOf(series, "extras");
    const std::size_t episodeCount = episodes ? episodes->size() : 0;
    setDefault(out, "episodeCount", static_cast<std::uint64_t>(episodeCount));
    // What the series selector shows of a series: its own subtitle, description and picture, so that one series
    // reads apart from another (a fixture's own values win).
    const std::string episodesText = std::to_string(episodeCount) + (episodeCount == 1 ? " episode" : " episodes");
    // Used for the subtitle alone: a series without a title is still named by its number there.
    const std::string seriesTitle = title ? *title : "Series " + std::to_string(n);
    setDefault(out, "displaySubtitle", seriesTitle);
    if (showTitle)
        setDefault(out, "description",
                   "The " + seriesOrdinal(n) + " series of " + *showTitle + ", in " + episodesText + ".");
    if (auto picture = seriesPicture(show, n); !picture.empty()) setDefault(out, "thumbnail", picture);
    if (auto channel = textMember(show, "channel")) {
        setDefault(out, "channel", *channel);
        setDefault(out, "channelTitle", channelTitle(*channel));
        setDefault(out, "tags", channelTags(*channel));
    }
    // The heading is sent only along with something to head.
    if (extras && !extras->empty()) setDefault(out, "extrasTitle", "Extras");
    json::Object links{{"self", link(href)},
                       {"deeplink", link(href)},
                       {"show", json::Object{{"id", showId(show)}, {"href", "/show/" + slug}}}};
    if (episodes && !episodes->empty()) {
        // The first episode in list order is the highlight, and the play title is fixed to match
        // it. show() picks the same episode when no video is asked for.
        std::string hn = houseNumber(episodes->front());
        links.set("highlightVideo",
                  json::Object{{"id", hn}, {"href", "/video/" + hn}, {"playTitle", "Play Episode 1"}});
    }
    out.set("_links", std::move(links));
    // Both arrays are sent even if the series has no episodes or no extras, so a reader finds the
    // same shape each time.
    if (withVideos) {
        PageOptions options;
        json::Array episodeList, extraList;
        for (auto [list, into] : {std::pair{episodes, &episodeList}, std::pair{extras, &extraList}}) {
            if (!list) continue;
            for (const auto& video : *list) {
                // The nested record alone is not enough for renderVideo, which also needs the
                // kind, the show, the series and the position. Those come with the VideoRef,
                // looked up by house number; a video that is not found is left out.
                if (const VideoRef* ref = fixtures_.video(houseNumber(video)))
                    into->push_back(renderVideo(*ref, options));
            }
        }
        out.set("_embedded",
                json::Object{{"videoEpisodes", std::move(episodeList)}, {"videoExtras", std::move(extraList)}});
    }
    return out;
}

// Works in an order that matters. The fixture's members go in first, then defaults for what they
// leave open, then links, then the playlist, which depends on the captions value settled by then.
// The trimming for v3 comes last, because it may remove members that the earlier steps read.
json::Value Records::renderVideo(const VideoRef& ref, const PageOptions& options) const {
    // Must come before the type table below: it has no entry for live streams, and at() throws for
    // a key it lacks.
    if (ref.kind == VideoRef::Kind::livestream) return renderLiveStream(*ref.video);
    const json::Value& video = *ref.video;
    const std::string hn = houseNumber(video);
    json::Object out{{"_entity", "video"}, {"id", "v-" + hn}};
    for (auto& member : wireCopy(video, {})) out.set(member.key, member.value);

    // Films and features are told apart in the fixtures, but both are sent with the type
    // "feature".
    static const std::map<VideoRef::Kind, const char*> types = {{VideoRef::Kind::episode, "episode"},
                                                                {VideoRef::Kind::extra, "extra"},
                                                                {VideoRef::Kind::trailer, "trailer"},
                                                                {VideoRef::Kind::feature, "feature"},
                                                                {VideoRef::Kind::film, "feature"}};
    setDefault(out, "type", types.at(ref.kind));
    auto title = textMember(video, "title");
    std::string channel;
    if (ref.show) {
        auto showTitle = textMember(*ref.show, "title");
        setDefault(out, "showTitle", showTitle ? *showTitle : "");
        if (auto c = textMember(*ref.show, "channel")) channel = *c;
        // A show that turns captions off passes this on to its videos. It has to happen before the
        // general default of true further down, which would otherwise take the place; a video's
        // own value still wins over both.
        if (!boolMember(*ref.show, "captions", true)) setDefault(out, "captions", false);
        // Tests whether the show has the member at all, not what it says. An episode that carries
        // no value of its own then gets an explicit false.
        if (ref.show->find("audioDescriptionsEnabled") && ref.kind == VideoRef::Kind::episode &&
            !video.find("audioDescriptionsEnabled"))
            out.set("audioDescriptionsEnabled", false);
    } else {
        // A video outside any show has no channel to inherit and is placed on "main".
        channel = "main";
    }
    setDefault(out, "channel", channel);
    setDefault(out, "channelTitle", channelTitle(channel));
    const json::Value* ownChannel = out.find("channel");
    // Follows the channel that is actually sent, which may be the video's own instead of its
    // show's, so that a channel filter and the record agree.
    setDefault(out, "tags", channelTags(ownChannel && ownChannel->isString() ? ownChannel->asString() : channel));
    if (ref.series) {
        auto seriesTitle = textMember(*ref.series, "title");
        setDefault(out, "seriesTitle", seriesTitle ? *seriesTitle : "");
        if (ref.kind == VideoRef::Kind::episode) {
            // "Series 1 Episode 3 The Breakwater"; an episode titled only by its number is not named twice.
            const std::string number = "Episode " + std::to_string(ref.episodeIndex + 1);
            std::string subtitle = "Series " + std::to_string(ref.seriesNumber) + " " + number;
            if (title && !title->empty() && *title != number) subtitle += " " + *title;
            setDefault(out, "displaySubtitle", subtitle);
        }
    }
    // As the catalogue sends them: a video of a show is shown under its show's name, a film under its own title;
    // the subtitle names the video itself (extras, trailers and a show's films by their own title), unless it would
    // only repeat the title.
    if (ref.show) {
        auto showTitle = textMember(*ref.show, "title");
        if (showTitle && !showTitle->empty()) setDefault(out, "displayTitle", *showTitle);
    }
    // Takes effect only if the show's title was not set above and the fixture gives no display
    // title: for a film without a show, or a show whose title is missing or empty.
    if (title) setDefault(out, "displayTitle", *title);
    const json::Value* displayTitle = out.find("displayTitle");
    if (title && !(displayTitle && displayTitle->isString() && displayTitle->asString() == *title))
        setDefault(out, "displaySubtitle", *title);
    setDurationTexts(out, video);
    // Reached with "captions" still open only if neither the video nor its show decided it.
    setDefault(out, "captions", true);
    setDefault(out, "playable", true);
    setDefault(out, "thumbnail", "{origin}/images/i/videos/" + hn + "/thumb-16x9.jpg");
    // Its pictures by name: the episode thumbnail (the playlist page's episode cards) and the square one a
    // playlist's card and page show for each of its videos.
    const json::Value* thumbnail = out.find("thumbnail");
    // The episode picture repeats the thumbnail settled just above, so a fixture that brings its
    // own thumbnail sees it in both places. The square picture always has the derived address,
    // unless the fixture lists an image of that name.
    addImages(out, {imageInfo("thumb", "episodeThumbnail",
                              thumbnail && thumbnail->isString() ? thumbnail->asString()
                                                                 : "{origin}/images/i/videos/" + hn + "/thumb-16x9.jpg",
                              1920, 1080),
                    imageInfo("square-one", "squareOneThumbnail", "{origin}/images/i/videos/" + hn + "/square-one.png",
                              1000, 1000)});

    // Links. A video of a show deep-links into its show ("/show/{slug}/video/{hn}"): the app reads the show's slug
    // from that link, and a continue-watching card resolves it to the show's video before it adds the resume time.
    // Its self link stays the plain video path, which plays it.
    const std::string deeplink = ref.show ? "/show/" + showSlug(*ref.show) + "/video/" + hn : "/video/" + hn;
    json::Object links{{"self", link("/video/" + hn)}, {"deeplink", link(deeplink)}};
    if (ref.show) {
        std::string slug = showSlug(*ref.show);
        // With this switch the show link has an address and no id.
        if (fixtureFlag(video, "noShowId"))
            links.set("show", link("/show/" + slug));
        else
            links.set("show", json::Object{{"id", showId(*ref.show)}, {"href", "/show/" + slug}});
        if (ref.series) {
            links.set("series",
                      json::Object{{"id", std::to_string(showId(*ref.show)) + "-" + std::to_string(ref.seriesNumber)},
                                   {"href", "/show/" + slug + "/series/" + std::to_string(ref.seriesNumber)}});
        }
    }
    if (ref.kind == VideoRef::Kind::episode && ref.series) {
        // The next episode: the following one in the series, else the first of the next series.
        const json::Value* next = nullptr;
        const json::Value* nextSeries = ref.series;
        auto* episodes = arrayOf(*ref.series, "episodes");
        // episodeIndex counts from zero. In a series of 8, index 6 is followed by index 7, while
        // for index 7 the test 8 < 8 fails and the search moves on to the next series.
        if (episodes && ref.episodeIndex + 1 < static_cast<int>(episodes->size())) {
            next = &(*episodes)[static_cast<std::size_t>(ref.episodeIndex + 1)];
        } else if (auto* allSeries = arrayOf(*ref.show, "series")) {
            // Stops one short of the end, because the last series has none after it.
            for (std::size_t i = 0; i + 1 < allSeries->size(); ++i) {
                // Compares addresses, not contents, so ref.series has to point into this very list
                // of the show.
                if (&(*allSeries)[i] == ref.series) {
                    nextSeries = &(*allSeries)[i + 1];
                    auto* nextEpisodes = arrayOf(*nextSeries, "episodes");
                    // Only the series directly after this one is looked at. If it has no episodes
                    // there is no next episode, even when a later series has some.
                    if (nextEpisodes && !nextEpisodes->empty()) next = &nextEpisodes->front();
                }
            }
        }
        // After the final episode the link is left out altogether, not sent empty.
        if (next) {
            auto nextTitle = textMember(*next, "title");
            auto seriesTitle = textMember(*nextSeries, "title");
            // The switch sits on the video being rendered, not on the next one, and adds a slash
            // to the end of the link.
            std::string href = "/video/" + houseNumber(*next) + (fixtureFlag(video, "nextHrefSlash") ? "/" : "");
            links.set("nextEpisode", json::Object{{"href", href},
                                                  {"title", nextTitle ? *nextTitle : ""},
                                                  {"seriesTitle", seriesTitle ? *seriesTitle : ""}});
        }
    }
    out.set("_links", std::move(links));

    // Playlist: optional pre-roll and rating cards, then the programme.
    json::Array playlist;
    // Appends a short clip to the playlist ahead of the programme. A card has a single "sd"
    // stream, whose file is named by the fixture's text, and the extra members are laid over the
    // common ones.
    auto card = [&](const std::string& type, const std::string& name, json::Object extra) {
        json::Object item{
            {"type", type},
            {"streams", json::Object{{"hls", json::Object{{"sd", "{origin}/streams/card/" + name + ".m3u8"},
                                                          {"protected", false}}}}}};
        for (auto& member : extra) item.set(member.key, member.value);
        playlist.push_back(std::move(item));
    };
    // Pre-roll, then rating, then programme: the order of these calls is the order of play.
    if (auto preroll = fixtureText(video, "preroll"); !preroll.empty())
        card("preroll", preroll, json::Object{{"title", "Coming up"}});
    if (auto rating = fixtureText(video, "rating"); !rating.empty())
        card("rating", rating, json::Object{{"warning", "Contains coarse language and mild violence."}});
    json::Object hls;
    auto rungs = rungsOf(video);
    // Walks the fixed order and picks what the fixture has, so a list of "720", "sd" is written as
    // "sd", "720". Names outside the fixed order fall away here.
    for (const char* rung : rungOrder) {
        if (std::find(rungs.begin(), rungs.end(), rung) == rungs.end()) continue;
        std::string address = "{origin}/streams/vod/" + hn + "/" + rung + ".m3u8";
        // With the switch on, both low rungs carry the same address; "sd-low" is still listed as a
        // rung of its own.
        if (std::string(rung) == "sd-low" && fixtureFlag(video, "sdEqualsSdLow"))
            address = "{origin}/streams/vod/" + hn + "/sd.m3u8";
        hls.set(rung, address);
    }
    hls.set("protected", false);
    json::Object streams{{"hls", std::move(hls)}};
    // Adds two further stream families beside "hls", each with a 1080 address only, whichever
    // rungs the fixture lists.
    if (fixtureFlag(video, "hlsLatest")) {
        streams.set("hls-latest",
                    json::Object{{"1080", "{origin}/streams/vod/" + hn + "/v7/1080.m3u8"}, {"protected", false}});
        streams.set("mpegdash",
                    json::Object{{"1080", "{origin}/streams/dash/" + hn + "/manifest.mpd"}, {"protected", false}});
    }
    json::Object program{{"type", ref.kind == VideoRef::Kind::trailer ? "trailer" : "program"},
                         {"title", title ? *title : ""},
                         {"streams", std::move(streams)}};
    // Reads the value already settled in the output, not the fixture's, so defaults and the show's
    // setting count. Anything but a true boolean leaves the programme without a captions file.
    const json::Value* captionsFlag = out.find("captions");
    if (captionsFlag && captionsFlag->isBool() && captionsFlag->asBool()) {
        // The form is a setting of the show and holds for all its videos. Without a show, or with
        // any text other than "xml", the captions address points to the VTT file.
        std::string form = ref.show ? fixtureText(*ref.show, "captionsForm") : std::string();
        program.set("captions",
                    json::Object{{"src-vtt", form == "xml" ? "{origin}/streams/vod/" + std::string(captionMarker) +
                                                                 "/" + hn + ".xml"
                                                           : "{origin}/captions/vtt/" + hn + ".vtt"}});
    }
    playlist.push_back(std::move(program));
    out.set("_embedded", json::Object{{"playlist", std::move(playlist)}});

    // Analytics.
    if (!fixtureFlag(video, "noAnalytics") && !video.find("analytics")) {
        auto classification = textMember(video, "classification");
        auto seriesTitle = ref.series ? textMember(*ref.series, "title") : nullptr;
        auto showTitle = ref.show ? textMember(*ref.show, "title") : nullptr;
        // A video without a show stands in for its own series: its title becomes the series name
        // and its house number the series id. The duration is cut to whole seconds and is 0 when
        // the fixture has none.
        json::Object oztam{{"publisherId", "orvio-local"},
                           {"mediaId", hn},
                           {"classification", classification ? *classification : ""},
                           {"seriesName", showTitle ? *showTitle : (title ? *title : "")},
                           {"seriesId", ref.show ? std::to_string(showId(*ref.show)) : hn},
                           {"episodeName", title ? *title : ""},
                           {"episodeId", hn},
                           {"channel", channel},
                           {"url", "{origin}/streams/vod/" + hn},
                           {"mediaDuration", static_cast<std::int64_t>(numberMember(video, "duration").value_or(0))},
                           {"mediaType", "vod"}};
        json::Object dataLayer{{"d_program_name", showTitle ? *showTitle : (title ? *title : "")},
                               {"d_episode_name", title ? *title : ""},
                               {"d_season", seriesTitle ? *seriesTitle : ""},
                               {"d_house_number", hn},
                               {"d_channel", channel}};
        out.set("analytics", json::Object{{"oztam", std::move(oztam)}, {"dataLayer", std::move(dataLayer)}});
    }

    // These four members are sent in v3 only when asked for by name: with "captions" alone in the
    // include set, description, classification and availability are removed. The captions file in
    // the playlist is not affected, as it was decided above.
    if (options.v3) {
        for (const char* flag : {"description", "captions", "classification", "availability"}) {
            if (!options.include.count(flag)) out.erase(flag);
        }
    }
    return out;
}

// Builds the record from a fixed set of members instead of copying the fixture, so a new member of
// a stream is not sent until it is added here.
json::Value Records::renderLiveStream(const json::Value& stream) const {
    const std::string hn = houseNumber(stream);
    auto title = textMember(stream, "title");
    auto channel = textMember(stream, "channel");
    // A stream states its captions as the text "live", unlike a video, where the member is a
    // boolean. Any other text, or none, means no captions.
    bool captions = textMember(stream, "captions") && *textMember(stream, "captions") == "live";
    json::Object out{{"_entity", "video"},
                     {"id", "v-" + hn},
                     {"houseNumber", hn},
                     {"type", "livestream"},
                     {"title", title ? *title : ""},
                     {"channel", channel ? *channel : ""},
                     {"channelTitle", channel ? channelTitle(*channel) : ""},
                     // A live stream is shown by its channel's name.
                     {"displayTitle", channel ? channelTitle(*channel) : (title ? *title : "")},
                     {"tags", channelTags(channel ? *channel : "")},
                     {"status", json::Object{{"title", "LIVE"}, {"theme", "live"}}},
                     {"playable", true},
                     {"captions", captions}};
    if (auto thumbnail = stream.find("thumbnail")) out.set("thumbnail", *thumbnail);
    // The channel's round pictures: the first while on air, the second while off air.
    const std::string squareOne = "{origin}/images/i/live/" + hn + "/square-one.png";
    const std::string squareTwo = "{origin}/images/i/live/" + hn + "/square-two.png";
    // Has to be in place before addImages, which keeps listed images and adds only the names that
    // are missing.
    if (const json::Value* own = stream.find("images")) out.set("images", *own);
    addImages(out, {imageInfo("square-one", "squareOneThumbnail", squareOne, 1000, 1000),
                    imageInfo("square-two", "squareTwoThumbnail", squareTwo, 1000, 1000)});
    // These two are the derived addresses in every case, even if the fixture lists images of its
    // own under the same names.
    out.set("thumbnails", json::Object{{"squareOneThumbnail", squareOne}, {"squareTwoThumbnail", squareTwo}});
    json::Array variations;
    // Gives one variation for each area. All of them point to the same video and differ only in
    // the area tag.
    if (auto* areas = arrayOf(stream, "areas")) {
        for (const auto& area : *areas) {
            if (area.isString())
                variations.push_back(json::Object{{"href", "/video/" + hn}, {"tags", json::Array{area.asString()}}});
        }
    }
    out.set("_links", json::Object{{"self", link("/video/" + hn)},
                                   {"deeplink", link("/video/" + hn)},
                                   {"variations", std::move(variations)}});
    json::Object hls;
    auto rungs = rungsOf(stream);
    for (const char* rung : rungOrder) {
        if (std::find(rungs.begin(), rungs.end(), rung) != rungs.end())
            hls.set(rung, "{origin}/streams/live/" + hn + "/" + rung + ".m3u8");
    }
    hls.set("protected", false);
    json::Object item{
        {"type", "livestream"}, {"title", title ? *title : ""}, {"streams", json::Object{{"hls", std::move(hls)}}}};
    if (captions) item.set("captions", json::Object{{"src-vtt", "{origin}/captions/live/" + hn + ".vtt"}});
    out.set("_embedded", json::Object{{"playlist", json::Array{std::move(item)}}});
    return out;
}

// The first of "show", "video" and "series" that the item has decides what it is. If the record it
// names is not found the answer is nullopt; the other keys are not tried.
std::optional<json::Value> Records::renderItem(const json::Value& item, const PageOptions& options) const {
    if (auto slug = textMember(item, "show")) {
        const json::Value* show = fixtures_.show(*slug);
        if (show) return renderShow(*show);
    } else if (auto hn = textMember(item, "video")) {
        if (const VideoRef* ref = fixtures_.video(*hn)) return renderVideo(*ref, options);
    } else if (auto series = textMember(item, "series")) {
        // A series is named by slug and number: "reef/2" is split into "reef" and 2. Without a
        // slash the item is dropped.
        auto slash = series->find('/');
        if (slash != std::string::npos) {
            // Items of a collection are not filtered by channel, hence the nullopt. Text after the
            // slash that is not a number becomes 0 and is looked up as such.
            return seriesBySlug(series->substr(0, slash), std::atoi(series->c_str() + slash + 1), false, std::nullopt);
        }
    }
    return std::nullopt;
}

json::Value Records::renderCollection(const json::Value& collection, const PageOptions& options) const {
    std::string id = idText(collection.find("id")).value_or("");
    json::Object out = wireCopy(collection, {"items", "highlight", "livestreams"});
    json::Array items;
    // The flag takes precedence: a collection of live streams is filled from the fixtures'
    // streams, and a list of items beside it is not read.
    if (boolMember(collection, "livestreams")) {
        for (const auto& stream : fixtures_.liveStreams()) {
            // Normally only the streams marked "primary" are listed, and allLiveStreams lifts that
            // limit.
            if (options.allLiveStreams || boolMember(stream, "primary")) items.push_back(renderLiveStream(stream));
        }
    } else if (auto* list = arrayOf(collection, "items")) {
        for (const auto& item : *list) {
            // An item that cannot be resolved is skipped, so one wrong reference does not cost the
            // whole collection.
            if (auto rendered = renderItem(item, options)) items.push_back(std::move(*rendered));
        }
    }
    out.set("items", std::move(items));
    json::Object links{{"self", link("/collection/" + id)}};
    if (const json::Value* existing = collection.find("_links"); existing && existing->isObject()) {
        for (const auto& member : existing->asObject()) links.set(member.key, member.value);
    }
    out.set("_links", std::move(links));
    // The highlight is rendered only on request, which page() makes for all its collections; it is
    // the same kind of reference as an item.
    if (options.embedHighlight) {
        if (const json::Value* highlight = collection.find("highlight")) {
            if (auto rendered = renderItem(*highlight, options))
                out.set("_embedded", json::Object{{"highlightItem", std::move(*rendered)}});
        }
    }
    return out;
}

std::optional<json::Value> Records::page(const std::string& key, const PageOptions& options) const {
    const json::Value* page = fixtures_.page(key);
    if (!page) return std::nullopt;
    json::Object out = wireCopy(*page, {"featured", "collections"});
    // The key is split at its first hyphen, so later ones stay in the name: "channel-kids-two"
    // becomes "/channel/kids-two". "home" has no second part and is handled apart.
    std::string href =
        key == "home" ? "/home" : "/" + key.substr(0, key.find('-')) + "/" + key.substr(key.find('-') + 1);
    // A copy, because the caller's options are const and the highlight must be embedded here
    // whatever they say.
    PageOptions collectionOptions = options;
    collectionOptions.embedHighlight = true;
    json::Array collections;
    if (auto* list = arrayOf(*page, "collections")) {
        for (const auto& id : *list) {
            // Collections keep the order of the page's list, and ids without a collection are
            // skipped.
            if (const json::Value* collection = fixtures_.collection(idText(&id).value_or("")))
                collections.push_back(renderCollection(*collection, collectionOptions));
        }
    }
    const json::Value* featured = fixtures_.collection(idText(page->find("featured")).value_or(""));
    // "featuredCollection" is sent in any case, with an empty JSON value when the page names none
    // that exists.
    json::Object embedded{
        {"featuredCollection", featured ? renderCollection(*featured, collectionOptions) : json::Value()},
        {"collections", std::move(collections)}};
    out.set("_links", json::Object{{"self", link(href)}});
    out.set("_embedded", std::move(embedded));
    return json::Value(std::move(out));
}

std::optional<json::Value> Records::collection(const std::string& id, const PageOptions& options) const {
    const json::Value* collection = fixtures_.collection(id);
    if (!collection) return std::nullopt;
    return renderCollection(*collection, options);
}

// Gives nullopt alike for an unknown show, for one outside the channel filter and for a number the
// show does not have, so a caller cannot tell these apart.
std::optional<json::Value> Records::seriesBySlug(const std::string& slug, int number, bool withVideos,
                                                 const std::optional<std::set<std::string>>& channels) const {
    const json::Value* show = fixtures_.show(slug);
    if (!show || !channelAllowed(*show, channels)) return std::nullopt;
    if (auto* list = arrayOf(*show, "series")) {
        for (const auto& series : *list) {
            // Matches the number stated in the record, not the position in the list. A series
            // without "n" is not found here, although renderSeries would number it 1.
            if (numberMember(series, "n") == number) return renderSeries(*show, series, withVideos);
        }
    }
    return std::nullopt;
}

// Settles two things before it embeds anything: the selected series and the highlight video. A
// requested video brings its own series, a requested number overrides that series, and whatever is
// still open falls back to the last series and its first episode.
std::optional<json::Value> Records::show(const std::string& slugOrId, const ShowOptions& options) const {
    const json::Value* show = fixtures_.show(slugOrId);
    if (!show || !channelAllowed(*show, options.channels)) return std::nullopt;
    json::Value out = renderShow(*show);
    // With nothing to embed or select, the plain record goes out without "_embedded" and without a
    // highlight link.
    if (options.embeds.empty() && !options.seriesNumber && !options.videoHouseNumber) return out;

    const json::Array* seriesList = arrayOf(*show, "series");
    const json::Value* selected = nullptr;
    const VideoRef* highlight = nullptr;
    if (options.videoHouseNumber) {
        highlight = fixtures_.video(*options.videoHouseNumber);
        // The video must belong to this very show, compared by address; otherwise the whole
        // request fails instead of showing another show's video.
        if (!highlight || highlight->show != show) return std::nullopt;
        // May be null, for a video that is not part of a series; the fallback below then picks
        // one.
        selected = highlight->series;
    }
    if (options.seriesNumber) {
        // Cleared first, so that an unknown number is reported as not found instead of falling
        // back to the requested video's series.
        selected = nullptr;
        if (seriesList) {
            for (const auto& s : *seriesList) {
                if (numberMember(s, "n") == *options.seriesNumber) selected = &s;
            }
        }
        if (!selected) return std::nullopt;
    }
    // By default the last series in the list is shown. With series 1, 2 and 3 in that order, it is
    // series 3.
    if (!selected && seriesList && !seriesList->empty()) selected = &seriesList->back();
    if (!highlight) {
        // The series' own highlight, its first episode (the series record's "Play Episode 1"): what the page's
        // main button plays is the episode its episodes panel describes first.
        const json::Value* candidate = nullptr;
        if (selected) {
            if (auto* episodes = arrayOf(*selected, "episodes"); episodes && !episodes->empty())
                candidate = &episodes->front();
        }
        // Films are tried when the selected series has no episodes or there is no series. Earlier
        // series are not searched.
        if (!candidate) {
            if (auto* films = arrayOf(*show, "films"); films && !films->empty()) candidate = &films->front();
        }
        if (candidate) highlight = fixtures_.video(houseNumber(*candidate));
    }

    json::Object embedded;
    PageOptions videoOptions;
    // A requested embed that has nothing to show is left out. "seriesList" differs: it is sent as
    // an empty list.
    if (options.embeds.count("highlightVideo") && highlight)
        embedded.set("highlightVideo", renderVideo(*highlight, videoOptions));
    if (options.embeds.count("selectedSeries") && selected)
        embedded.set("selectedSeries", renderSeries(*show, *selected, true));
    if (options.embeds.count("seriesList")) {
        json::Array list;
        if (seriesList) {
            // The list carries the series without their videos; only the selected series brings
            // them along.
            for (const auto& s : *seriesList) list.push_back(renderSeries(*show, s, false));
        }
        embedded.set("seriesList", std::move(list));
    }
    if (highlight) {
        std::string hn = houseNumber(*highlight->video);
        // Relies on renderShow having set "_links" as an object. The link is added whenever a
        // highlight was found, even if its record was not among the requested embeds, and it
        // replaces a link of that name from the fixture.
        out.asObject()["_links"].asObject().set(
            "highlightVideo", json::Object{{"id", hn}, {"href", "/video/" + hn}, {"playTitle", "Play"}});
    }
    out.asObject().set("_embedded", std::move(embedded));
    return out;
}

std::optional<json::Value> Records::video(const std::string& houseNumber, const PageOptions& options) const {
    const VideoRef* ref = fixtures_.video(houseNumber);
    if (!ref) return std::nullopt;
    // A video asked for on its own is sent in full: switching v3 off in the copy keeps renderVideo
    // from removing members.
    PageOptions plain = options;
    plain.v3 = false;
    return renderVideo(*ref, plain);
}

// Without an area all streams are listed. With one, only streams that name it are, so a stream
// without an "areas" list is then left out.
json::Value Records::liveStreams(const std::optional<std::string>& area) const {
    json::Array items;
    for (const auto& stream : fixtures_.liveStreams()) {
        bool inArea = !area;
        if (area) {
            if (auto* areas = arrayOf(stream, "areas")) {
                for (const auto& a : *areas) inArea = inArea || (a.isString() && a.asString() == *area);
            }
        }
        if (inArea) items.push_back(renderLiveStream(stream));
    }
    return json::Object{{"items", std::move(items)}};
}

// Treats the schedule as a loop of fixed length that repeats from its anchor in both directions,
// and finds the entry running at the given time. `at`, the anchor and the durations have to be in
// the same unit.
std::optional<json::Value> Records::nowNext(const std::string& hn, double at) const {
    const VideoRef* ref = fixtures_.video(hn);
    if (!ref || ref->kind != VideoRef::Kind::livestream) return std::nullopt;
    const Schedule* schedule = fixtures_.schedule(hn);
    // A known stream without a schedule gives an empty object, which sets it apart from an unknown
    // one, for which the answer is nullopt.
    if (!schedule) return json::Value(json::Object{});
    double sinceAnchor = at - schedule->anchor;
    // floor and not truncation, so that times before the anchor work too. With anchor 1000, cycle
    // 3600 and at = 900, -100 / 3600 is floored to -1 and the cycle starts at -2600; truncation
    // would give 1000, which lies after the time asked for.
    double cycleStart = schedule->anchor + std::floor(sinceAnchor / schedule->cycle) * schedule->cycle;
    std::size_t index = 0;
    double start = cycleStart;
    // Steps over entries that have ended. With durations 1800, 1200 and 600 and a time 2000 into
    // the cycle, the first is passed and the second, from 1800 to 3000, is running. An entry's end
    // belongs to the next one. The bound keeps the last entry running until the cycle ends, even
    // if the durations add up to a little less.
    while (index + 1 < schedule->entries.size() && start + schedule->durations[index] <= at) {
        start += schedule->durations[index];
        ++index;
    }
    // Taken from the record and not from the argument, so the answer carries the fixture's
    // spelling.
    const std::string upper = houseNumber(*ref->video);
    // Builds one entry from its position and the start worked out by the caller, since the
    // schedule stores durations and no start times.
    auto entry = [&](std::size_t i, double begin) {
        const json::Value& e = *schedule->entries[i];
        double duration = schedule->durations[i];
        auto text = [&](std::string_view key) {
            auto t = textMember(e, key);
            return t ? *t : std::string();
        };
        std::string eventType = text("eventType");
        json::Object out{{"houseNumber", upper}};
        if (const json::Value* show = e.find("showId"); show && integerOf(*show)) out.set("showId", *integerOf(*show));
        out.set("displayTitle", text("displayTitle"));
        out.set("displaySubtitle", text("displaySubtitle"));
        out.set("start", static_cast<std::int64_t>(std::llround(begin)));
        out.set("end", static_cast<std::int64_t>(std::llround(begin + duration)));
        out.set("duration", static_cast<std::int64_t>(std::llround(duration)));
        // Only these two event types cannot be played; an entry that states no type counts as
        // playable.
        out.set("playable", eventType != "OFFAIR" && eventType != "NOSTREAM");
        out.set("captions", boolMember(e, "captions"));
        out.set("eventType", eventType);
        // From here on members are left out when the fixture lacks them, while the titles above
        // are then sent as empty text.
        if (auto description = textMember(e, "description")) out.set("description", *description);
        if (auto classification = textMember(e, "classification")) out.set("classification", *classification);
        if (const json::Value* rewind = e.find("isLiveRewind"); rewind && rewind->isBool())
            out.set("isLiveRewind", rewind->asBool());
        out.set("_entity", "nownext");
        return out;
    };
    // Wraps round, so the last entry is followed by the first: of 3 entries, index 2 leads to 0.
    // Its start is the end of the current entry.
    std::size_t nextIndex = (index + 1) % schedule->entries.size();
    return json::Value(
        json::Object{{"now", entry(index, start)}, {"next", entry(nextIndex, start + schedule->durations[index])}});
}

// Finds the entry for a path whose query conditions are all met, and among several takes the one
// with the most conditions.
std::optional<json::Value> Records::remap(const std::string& path, const std::vector<QueryItem>& query) const {
    const json::Value& table = fixtures_.remap();
    if (!table.isArray()) return std::nullopt;
    const json::Value* best = nullptr;
    std::size_t bestItems = 0;
    for (const auto& entry : table.asArray()) {
        auto entryPath = textMember(entry, "path");
        // Only the table's path is put into lower case here, so `path` has to arrive in lower case
        // to match at all.
        if (!entryPath || asciiLower(*entryPath) != path) continue;
        std::size_t needed = 0;
        bool ok = true;
        if (auto* items = arrayOf(entry, "query")) {
            for (const auto& pair : *items) {
                auto* kv = pair.ifArray();
                // Something other than a pair of two texts is no condition: it is neither checked
                // nor counted.
                if (!kv || kv->size() != 2 || !(*kv)[0].isString() || !(*kv)[1].isString()) continue;
                ++needed;
                // The request may carry further items that the entry does not mention. An item
                // without a value is compared as an empty text.
                ok = ok && std::any_of(query.begin(), query.end(), [&](const QueryItem& q) {
                         return q.name == (*kv)[0].asString() && q.value.value_or("") == (*kv)[1].asString();
                     });
            }
        }
        // An entry that asks for two pairs beats one for the bare path, wherever they stand in the
        // table. With equal counts the earlier entry stays, because the test is strictly greater.
        if (ok && (!best || needed > bestItems)) {
            best = &entry;
            bestItems = needed;
        }
    }
    if (!best) return std::nullopt;
    auto api = textMember(*best, "api");
    auto deeplink = textMember(*best, "deeplink");
    return json::Value(json::Object{
        {"status", "ok"},
        {"_links", json::Object{{"api", link(api ? *api : "")}, {"deeplink", link(deeplink ? *deeplink : "")}}}});
}

// Groups the shows by the first letter of their title. "cc" keeps shows with captions and "ad"
// those with audio descriptions; any other value lists them all.
json::Value Records::showsIndex(const std::string& which, const std::optional<std::set<std::string>>& channels) const {
    std::map<std::string, json::Array> groups;
    std::vector<const json::Value*> shows = fixtures_.shows();
    // Sorted before grouping, so each group is in title order without a sort of its own. Case does
    // not count, so "reef" and "Reef" stand together.
    std::sort(shows.begin(), shows.end(), [](const json::Value* a, const json::Value* b) {
        return asciiLower(*textMember(*a, "title")) < asciiLower(*textMember(*b, "title"));
    });
    for (const json::Value* show : shows) {
        if (!channelAllowed(*show, channels)) continue;
        if (which == "cc" && !boolMember(*show, "captions")) continue;
        if (which == "ad" && !boolMember(*show, "audioDescriptionsEnabled")) continue;
        auto title = textMember(*show, "title");
        // A leading article is not skipped: "The Reef" goes under "T".
        std::string letter = title && !title->empty() ? asciiUpper(title->substr(0, 1)) : "#";
        // Digits, signs and letters outside ASCII share the group "#": "7 Days" goes there.
        if (letter[0] < 'A' || letter[0] > 'Z') letter = "#";
        groups[letter].push_back(renderShow(*show));
    }
    json::Array items;
    // The map hands out its keys in character order, so "#" comes ahead of "A". Letters without
    // shows have no group.
    for (auto& [name, list] : groups) items.push_back(json::Object{{"name", name}, {"items", std::move(list)}});
    return json::Object{{"items", std::move(items)}, {"_links", json::Object{}}};
}

// Related shows are those on the same channel. The filter applies to the shows listed, not to the
// one asked about, and a show without a channel has none related to it.
std::optional<json::Value> Records::related(const std::string& slug,
                                            const std::optional<std::set<std::string>>& channels) const {
    const json::Value* show = fixtures_.show(slug);
    if (!show) return std::nullopt;
    auto channel = textMember(*show, "channel");
    json::Array items;
    for (const json::Value* other : fixtures_.shows()) {
        // Compares addresses, which keeps the show from being listed as related to itself.
        if (other == show || !channelAllowed(*other, channels)) continue;
        auto otherChannel = textMember(*other, "channel");
        if (channel && otherChannel && *channel == *otherChannel) items.push_back(renderShow(*other));
    }
    return json::Value(json::Object{{"items", std::move(items)},
                                    {"_links", json::Object{{"self", link("/related/show/" + showSlug(*show))}}}});
}

// The name picks a list from the navigation fixture; an unknown one gives an empty list and no
// error.
json::Value Records::navigation(const std::string& which) const {
    json::Array items;
    if (auto* list = arrayOf(fixtures_.navigation(), which)) {
        for (const auto& item : *list) {
            json::Object out = wireCopy(item, {});
            auto path = textMember(item, "path");
            // The item's path becomes its self link, in place of any links the fixture had; the
            // "path" member itself is sent as well.
            out.set("_links", json::Object{{"self", link(path ? *path : "")}});
            items.push_back(std::move(out));
        }
    }
    return json::Object{{"items", std::move(items)}, {"_links", json::Object{{"self", link("/navigation/" + which)}}}};
}

// The menu is sent just as the fixture holds it, or as an empty list when there is none.
json::Value Records::mainMenu() const {
    const json::Value* menu = fixtures_.navigation().find("mainMenu");
    return json::Object{{"items", menu ? *menu : json::Value(json::Array{})}};
}

// Looks for the keyword anywhere in a title, without regard to ASCII case: "REE" finds "The Reef".
// The keyword goes back in "_meta" as it was typed.
json::Value Records::search(const std::string& keyword, const std::optional<std::set<std::string>>& channels) const {
    json::Array items;
    std::string wanted = asciiLower(keyword);
    // An empty text is contained in every title, so without this test an empty keyword would
    // return all shows.
    if (!wanted.empty()) {
        for (const json::Value* show : fixtures_.shows()) {
            auto title = textMember(*show, "title");
            if (title && channelAllowed(*show, channels) && asciiLower(*title).find(wanted) != std::string::npos)
                items.push_back(renderShow(*show));
        }
    }
    return json::Object{{"results", json::Object{{"items", std::move(items)}}},
                        {"_meta", json::Object{{"keyword", keyword}}}};
}

// Gives back the first alert with this id, unchanged. An alert without an id does not match.
std::optional<json::Value> Records::alert(const std::string& id) const {
    const json::Value& alerts = fixtures_.alerts();
    if (!alerts.isArray()) return std::nullopt;
    for (const auto& alert : alerts.asArray()) {
        if (idText(alert.find("id")) == id) return alert;
    }
    return std::nullopt;
}

// Unlike the main menu, the list is placed under "_embedded", and it is empty when the fixture has
// none.
json::Value Records::browse() const {
    const json::Value* list = fixtures_.navigation().find("browse");
    return json::Object{{"_links", json::Object{{"self", link("/browse")}}},
                        {"_embedded", json::Object{{"items", list ? *list : json::Value(json::Array{})}}}};
}

}  // namespace orvio::services

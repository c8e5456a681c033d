/*
 * Answers the catalogue's GET and HEAD requests with JSON. `handle` first turns away other methods
 * and, if the fixtures ask for it, requests without a user agent, then looks for a raw body
 * matching the path. After that the first segment selects the version and the second the kind of
 * document, which a `Records` built for this request looks up. Most results pass through the
 * `answer` lambda, which turns a missing value into a 404 and fills in the origin and time.
 */
#include "services/catalogue/CatalogueService.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "services/Fixtures.h"
#include "services/JsonBodies.h"
#include "services/catalogue/Records.h"

namespace orvio::services {

namespace {

// Empty items are dropped, so "a,,b," gives "a" and "b", and an empty text gives an empty list.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        if (comma > start) out.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

std::string joinPath(const std::vector<std::string>& parts, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < parts.size(); ++i) out += (out.empty() ? "" : "/") + parts[i];
    return out;
}

}  // namespace

CatalogueService::CatalogueService(const ServiceContext& context) : context_(context) {}

std::optional<Response> CatalogueService::handle(const Request& request, const std::vector<std::string>& rest) {
    const Fixtures& fixtures = context_.fixtures;
    if (request.method != "GET" && request.method != "HEAD")
        return Response::json(405, R"({"error":{"status":405,"message":"Method not allowed"}})");
    // A missing header and an empty one count the same.
    if (fixtures.settings().strictUserAgent && request.header("user-agent").value_or("").empty())
        return Response::json(400, R"({"error":{"status":400,"message":"Bad request"}})");
    if (rest.empty()) return notFound();

    // Raw failure bodies first: exact path (case-insensitive) and the items they name.
    {
        // This runs before the version check, so a raw body can stand at a path that no route
        // below knows. Only the request's path is lower-cased here; an entry's path has to be
        // lower-case already to match.
        std::string path = asciiLower(joinPath(rest, 0));
        for (const auto& raw : fixtures.raw()) {
            if (raw.path != path) continue;
            // Only the items the entry names are compared: further query parameters don't matter,
            // and an entry naming none matches any query. The first match wins, so an entry with
            // query items must come before a general one for the same path.
            bool queryOk = std::all_of(raw.query.begin(), raw.query.end(), [&](const auto& item) {
                auto value = request.queryValue(item.first);
                return value && *value == item.second;
            });
            if (!queryOk) continue;
            // The body is handled as text and not parsed, so it need not be valid JSON.
            return Response::json(raw.status, Records::substituteText(raw.body, request.origin));
        }
    }

    const std::string& version = rest[0];
    if (version != "v2" && version != "v3") return notFound();
    const bool v3 = version == "v3";
    if (rest.size() < 2) return notFound();
    const std::string& kind = rest[1];
    const double now = context_.clock.now();
    Records records(fixtures, request.origin);

    // Takes the value by copy or move, since `substitute` changes it in place.
    auto answer = [&](std::optional<json::Value> value) -> Response {
        if (!value) return notFound();
        substitute(*value, request.origin, now);
        return jsonResponse(*value);
    };
    // No value means no filter, for an absent or empty parameter. A parameter holding only commas
    // gives a set that is present but empty.
    auto channelFilter = [&]() -> std::optional<std::set<std::string>> {
        auto channel = request.queryValue("channel");
        if (!channel || channel->empty()) return std::nullopt;
        auto ids = splitList(*channel);
        return std::set<std::string>(ids.begin(), ids.end());
    };
    // An absent `embed` and an empty one both give an empty list; the show route asks for the
    // parameter again to tell them apart.
    auto embedList = [&]() {
        auto embed = request.queryValue("embed");
        return embed ? splitList(*embed) : std::vector<std::string>{};
    };

    PageOptions pageOptions;
    pageOptions.v3 = v3;
    // An absent parameter compares unequal to "all", so the flag stays false.
    pageOptions.allLiveStreams = request.queryValue("livestreams") == std::optional<std::string>("all");
    if (auto include = request.queryValue("include")) {
        for (const auto& flag : splitList(*include)) pageOptions.include.insert(flag);
    }

    if (kind == "home" && rest.size() == 2) return answer(records.page("home", pageOptions));
    // The page's key joins kind and id: /v2/channel/abc reads page "channel-abc".
    if ((kind == "channel" || kind == "category") && rest.size() == 3)
        return answer(records.page(kind + "-" + rest[2], pageOptions));
    if (kind == "collection" && rest.size() == 3) {
        auto embeds = embedList();
        pageOptions.embedHighlight = std::find(embeds.begin(), embeds.end(), "highlightItem") != embeds.end();
        return answer(records.collection(rest[2], pageOptions));
    }
    // Pages and collections above serve both versions. Each v3 request still unanswered ends in
    // this block, so the routes below need no version check.
    if (v3) {
        if (kind == "navigation" && rest.size() == 3 && rest[2] == "mobile") return answer(records.mainMenu());
        if (kind == "image" && rest.size() == 3 && rest[2] == "avatar") return answer(fixtures.avatars());
        return notFound();
    }

    // v2 only from here.
    if (kind == "show" && rest.size() >= 3) {
        auto embeds = embedList();
        auto filter = channelFilter();
        std::optional<int> seriesNumber;
        std::optional<std::string> videoHn;
        if (rest.size() == 5 && rest[3] == "series") {
            char* end = nullptr;
            long n = std::strtol(rest[4].c_str(), &end, 10);
            // Trailing characters, zero and negative numbers give a 404. The upper bound also
            // catches overflow, where `strtol` returns its largest value, and keeps the cast to
            // int exact.
            if (rest[4].empty() || *end != '\0' || n <= 0 || n > 10000) return notFound();
            seriesNumber = static_cast<int>(n);
        } else if (rest.size() == 5 && rest[3] == "video") {
            videoHn = rest[4];
        } else if (rest.size() != 3) {
            return notFound();
        }
        ShowOptions options;
        options.embeds = std::set<std::string>(embeds.begin(), embeds.end());
        // An href lookup of a series (a series' link, sent as it is, without embed) answers the show page of that
        // series: the show with the series selected and its highlighted episode, which the show page reads when the
        // viewer switches series.
        if (seriesNumber && embeds.empty() && !request.queryValue("embed"))
            options.embeds = {"highlightVideo", "selectedSeries", "seriesList"};
        options.seriesNumber = seriesNumber;
        options.videoHouseNumber = videoHn;
        options.channels = filter;
        return answer(records.show(rest[2], options));
    }
    // "cc" and "ad" are not show ids here; they fall through to the index below.
    if (kind == "shows" && rest.size() == 3 && rest[2] != "cc" && rest[2] != "ad") {
        json::Array list;
        for (const auto& id : splitList(rest[2])) {
            // Unknown ids are skipped, so a list of none but unknown ids answers 200 with an empty
            // array, not a 404. Order and duplicates follow the request.
            if (auto show = records.show(id, ShowOptions{})) list.push_back(std::move(*show));
        }
        return answer(json::Value(std::move(list)));
    }
    if (kind == "shows" && rest.size() <= 3) {
        // With three segments only "cc" or "ad" get this far; the plain index passes an empty
        // string.
        std::string which = rest.size() == 3 ? rest[2] : "";
        return answer(records.showsIndex(which, channelFilter()));
    }
    if (kind == "related" && rest.size() == 4 && rest[2] == "show")
        return answer(records.related(rest[3], channelFilter()));
    if (kind == "video" && rest.size() == 3) return answer(records.video(rest[2], pageOptions));
    // As with `shows`, unknown videos are left out without an error, but the array is wrapped in
    // an object under "items".
    if (kind == "videos" && rest.size() == 3) {
        json::Array items;
        for (const auto& hn : splitList(rest[2])) {
            if (auto video = records.video(hn, pageOptions)) items.push_back(std::move(*video));
        }
        return answer(json::Value(json::Object{{"items", std::move(items)}}));
    }
    if (kind == "livestreams" && rest.size() <= 3) {
        std::optional<std::string> area;
        if (rest.size() == 3) {
            // Lower-cased before the check, so the area code matches in either case. Without a
            // third segment `area` stays empty and the lookup gets no area.
            area = asciiLower(rest[2]);
            if (!Records::isAreaCode(*area)) return notFound();
        }
        return answer(records.liveStreams(area));
    }
    if (kind == "nownext" && rest.size() == 3) {
        // A seek time that doesn't parse in full, such as "12x", is ignored and not refused.
        // `strtod` also accepts "inf" and "nan", hence the finite check.
        std::optional<double> at;
        if (auto seek = request.queryValue("seekTime")) {
            char* end = nullptr;
            double value = std::strtod(seek->c_str(), &end);
            // A time outside 1970…4970 is no seek time: read it as "now".
            if (!seek->empty() && *end == '\0' && std::isfinite(value) && value >= 0 && value < 9.5e10) at = value;
        }
        // The seek time only moves the lookup; `answer` still substitutes with the clock's time.
        return answer(records.nowNext(rest[2], at.value_or(now)));
    }
    if (kind == "remap" && rest.size() >= 3) {
        // The segments after "remap" are joined again into one lower-case path. A miss is handled
        // before `answer`, because this route has its own 404 body.
        auto remapped = records.remap(asciiLower(joinPath(rest, 2)), request.query);
        if (!remapped) return Response::json(404, R"({"status":"not_found","_links":{"api":{},"deeplink":{}}})");
        return answer(std::move(remapped));
    }
    // The body is a bare JSON number, read from the clock once at the start of the request.
    if (kind == "time" && rest.size() == 2) return jsonResponse(json::Value(now));
    if (kind == "navigation" && rest.size() == 3 && (rest[2] == "channels" || rest[2] == "categories"))
        return answer(records.navigation(rest[2]));
    // A missing keyword is searched as an empty one.
    if (kind == "search" && rest.size() == 2)
        return answer(records.search(request.queryValue("keyword").value_or(""), channelFilter()));
    if (kind == "alert" && rest.size() == 3) return answer(records.alert(rest[2]));
    if (kind == "browse" && rest.size() == 2) return answer(records.browse());
    if (kind == "messages" && rest.size() == 2) return answer(fixtures.messages());
    // Each route tests its segment count along with its kind, so a known kind with too many or too
    // few segments ends here too.
    return notFound();
}

}  // namespace orvio::services

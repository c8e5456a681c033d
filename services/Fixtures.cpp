/*
 * Loads a directory of JSON and text files into memory, checks the references between them, and
 * answers lookups on the result. Fixtures::load runs its steps in a fixed order because later ones
 * look up what earlier ones stored: shows need channels, schedules need videos and shows,
 * collections need both, and pages need collections. The first problem ends the load and travels
 * back as a text naming the file and usually the member. VideoRef, Schedule and the show list hold
 * plain pointers into the stored documents, so those documents must not be changed, moved or
 * replaced once pointers to them are taken. Lookups answer null for an unknown key, and their
 * pointers live as long as the Fixtures object.
 */
#include "services/Fixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <tuple>

#include "json/Parse.h"
#include "services/Dates.h"
#include "services/Exchange.h"

namespace orvio::services {

namespace fs = std::filesystem;

namespace {

using Error = std::string;

// Only a failed open is reported. An empty file is a success with empty text: streaming an empty
// buffer sets the fail bit on `out`, but str() still returns what was collected.
core::Result<std::string, Error> readText(const fs::path& path) {
    // Binary mode keeps line endings as they are in the file on platforms that would otherwise
    // translate them.
    std::ifstream in(path, std::ios::binary);
    if (!in) return core::fail("cannot read " + path.string());
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Both failures name the file: readText puts the path in its own message, while a parse error has
// it put in front here.
core::Result<json::Value, Error> readJsonFile(const fs::path& path) {
    auto text = readText(path);
    if (!text) return core::fail(text.error());
    auto value = json::parse(*text);
    if (!value) return core::fail(path.string() + ": " + value.error().describe());
    return std::move(*value);
}

// Builds the "file: member: problem" form used for faults inside a document, for example
// "shows/a.json: series.0.n: missing". Members are written as dotted paths with zero-based
// indexes.
Error memberError(const fs::path& file, const std::string& member, const std::string& problem) {
    return file.string() + ": " + member + ": " + problem;
}

// Null stands for an absent member and for one that is not an array, so callers report both alike
// or skip both alike.
const json::Array* arrayMember(const json::Value& value, std::string_view key) {
    const json::Value* member = value.find(key);
    return member ? member->ifArray() : nullptr;
}

/// The member `member` of a JSON file (the whole document when it is empty) into `into`.
core::Result<core::Void, Error> loadObjectFile(const fs::path& path, std::string_view member, json::Value& into) {
    // The document is local, so the chosen part is copied into `into` before it goes. On failure
    // `into` keeps its former value.
    auto doc = readJsonFile(path);
    if (!doc) return core::fail(doc.error());
    const json::Value* value = member.empty() ? &*doc : doc->find(member);
    if (!value) return core::fail(memberError(path, std::string(member), "missing"));
    into = *value;
    return core::Void{};
}

/// `body(path, document)` for each JSON file of `dir` in name order, each an object; stops at the first problem.
template <typename Body>
core::Result<core::Void, Error> eachJson(const fs::path& dir, Body&& body) {
    // A missing folder is an error here, unlike in readTextDirectory, so the folders of shows,
    // schedules, collections and pages must exist even if they are empty.
    if (!fs::is_directory(dir)) return core::fail(dir.string() + " not found");
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    // Directory iteration has no specified order; sorting makes the files load in the same order,
    // and the same problem come up first, on each run.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        auto doc = readJsonFile(path);
        if (!doc) return core::fail(doc.error());
        if (!doc->isObject()) return core::fail(memberError(path, "(root)", "not an object"));
        // The document is handed over by move, so the callback may move it on into a map without
        // copying the tree.
        auto result = body(path, std::move(*doc));
        if (!result) return result;
    }
    return core::Void{};
}

/// Static descriptors and captions: the files of `dir` with `extension`, kept as text by their stems; JSON ones must
/// be well formed. A missing folder has none.
core::Result<core::Void, Error> readTextDirectory(const fs::path& dir, const std::string& extension,
                                                  std::map<std::string, std::string>& into) {
    if (!fs::is_directory(dir)) return core::Void{};
    for (const auto& entry : fs::directory_iterator(dir)) {
        // Subfolders are not entered and the extension is compared with its case, so "A.VTT" is
        // skipped when ".vtt" is asked for.
        if (!entry.is_regular_file() || entry.path().extension() != extension) continue;
        auto text = readText(entry.path());
        if (!text) return core::fail(text.error());
        // The parsed value is thrown away: parsing only proves the text well formed, and the
        // original bytes are what gets stored.
        if (extension == ".json" && !json::parse(*text)) return core::fail(entry.path().string() + ": not JSON");
        // stem() drops only the last extension, so "intro.en.vtt" is stored as "intro.en".
        into[entry.path().stem().string()] = std::move(*text);
    }
    return core::Void{};
}

}  // namespace

// Integers beyond 2^53 may be rounded by the conversion to double; use integerOf where the exact
// value matters.
std::optional<double> numberOf(const json::Value& value) {
    if (auto i = value.ifInt64()) return static_cast<double>(*i);
    if (auto u = value.ifUInt64()) return static_cast<double>(*u);
    if (auto d = value.ifDouble()) return *d;
    return std::nullopt;
}

std::optional<std::int64_t> integerOf(const json::Value& value) {
    if (auto i = value.ifInt64()) return *i;
    if (auto u = value.ifUInt64()) {
        // An unsigned value above INT64_MAX has no signed counterpart, so it is refused rather
        // than wrapped to a negative number.
        if (*u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(*u);
    }
    // A double passes only when it is finite and has no fraction: 3.0 gives 3, 3.5 gives nothing.
    // The limit 9.2e18 lies just under 2^63 (about 9.223e18), which keeps the cast in range;
    // casting a larger value would be undefined behaviour.
    if (auto d = value.ifDouble(); d && std::isfinite(*d) && std::floor(*d) == *d && std::fabs(*d) < 9.2e18)
        return static_cast<std::int64_t>(*d);
    return std::nullopt;
}

// The pointer leads into `value`, so it must not be used after that value is moved from or
// destroyed.
const std::string* textMember(const json::Value& value, std::string_view key) {
    const json::Value* member = value.find(key);
    return member ? member->ifString() : nullptr;
}

std::optional<double> numberMember(const json::Value& value, std::string_view key) {
    const json::Value* member = value.find(key);
    if (!member) return std::nullopt;
    return numberOf(*member);
}

// A member of another kind, such as the text "true" or the number 1, counts as absent and gives
// the fallback.
bool boolMember(const json::Value& value, std::string_view key, bool fallback) {
    const json::Value* member = value.find(key);
    return member && member->isBool() ? member->asBool() : fallback;
}

// Gives numbers and texts one common form, so an id written as 1001 in one file matches "1001" in
// another. Values held as doubles have no id text, and neither has a null pointer, which lets
// callers pass the result of find() directly.
std::optional<std::string> idText(const json::Value* value) {
    if (!value) return std::nullopt;
    if (auto s = value->ifString()) return *s;
    if (auto i = value->ifInt64()) return std::to_string(*i);
    if (auto u = value->ifUInt64()) return std::to_string(*u);
    return std::nullopt;
}

core::Result<json::Value, std::string> Fixtures::readJson(const fs::path& path) {
    return readJsonFile(path);
}

// The object is made on the heap before anything is loaded, so its address stays the same when the
// pointer is returned and pointers taken into its members remain good. When a step fails, the
// half-filled object is destroyed and only the error leaves.
core::Result<std::unique_ptr<Fixtures>, std::string> Fixtures::load(const fs::path& directory) {
    auto f = std::make_unique<Fixtures>();
    f->directory_ = directory;
    if (!fs::is_directory(directory)) return core::fail("fixtures directory " + directory.string() + " not found");
    // The order of this list matters: loadVideos calls channel(), loadSchedules calls video() and
    // show(), and loadCollectionsAndPages calls show() and video().
    for (auto step :
         {&Fixtures::loadSettings, &Fixtures::loadCatalogueFiles, &Fixtures::loadVideos, &Fixtures::loadSchedules,
          &Fixtures::loadCollectionsAndPages, &Fixtures::loadRawBodies, &Fixtures::loadTextFiles}) {
        // unique_ptr has no ->* operator, hence the raw pointer for the call through a member
        // pointer.
        auto loaded = (f.get()->*step)();
        if (!loaded) return core::fail(loaded.error());
    }
    return f;
}

// Most settings are optional. A group that is absent leaves the defaults of FixtureSettings in
// place; a group that is present but lacks a number takes the fallback written here, which equals
// that default, so change the two together.
Fixtures::Loaded Fixtures::loadSettings() {
    auto path = directory_ / "settings.json";
    auto doc = readJsonFile(path);
    if (!doc) return core::fail(doc.error());
    if (!doc->isObject()) return core::fail(memberError(path, "(root)", "not an object"));
    auto& s = settings_;
    // A seed that is absent or not integral leaves the default of 1. A negative one wraps modulo
    // 2^64 in the cast, so -1 becomes the largest unsigned value.
    if (auto seed = doc->find("seed"); seed && integerOf(*seed)) s.seed = static_cast<std::uint64_t>(*integerOf(*seed));
    if (auto account = textMember(*doc, "defaultAccount")) s.defaultAccount = *account;
    // This one has no fallback: absent or not a number, it stays nullopt, which keeps "not set"
    // apart from 0.
    s.autoLinkAfterSeconds = numberMember(*doc, "autoLinkAfterSeconds");
    s.strictUserAgent = boolMember(*doc, "strictUserAgent");
    if (auto* link = doc->find("deviceLink"))
        s.codeLifetimeSeconds = numberMember(*link, "codeLifetimeSeconds").value_or(300);
    if (auto* kolvo = doc->find("kolvo")) {
        s.accessLifetimeSeconds = numberMember(*kolvo, "accessLifetimeSeconds").value_or(3600);
        s.refreshLifetimeSeconds = numberMember(*kolvo, "refreshLifetimeSeconds").value_or(30 * 86400);
        s.renewWithinSeconds = numberMember(*kolvo, "renewWithinSeconds").value_or(600);
    }
    if (auto* token = doc->find("streamToken")) {
        s.streamTokenLifetimeSeconds = numberMember(*token, "lifetimeSeconds").value_or(21600);
        s.streamTokenSkewSeconds = numberMember(*token, "skewSeconds").value_or(300);
        if (auto key = textMember(*token, "key")) s.streamKey = *key;
    }
    // Tested outside the block above so that a settings file without any streamToken group is
    // refused as well.
    if (s.streamKey.empty()) return core::fail(memberError(path, "streamToken.key", "missing"));
    return core::Void{};
}

// Fills the members that hold one whole file or one member of it. A missing file or member fails
// the load, even where the list in it could have been empty.
Fixtures::Loaded Fixtures::loadCatalogueFiles() {
    const fs::path cat = directory_ / "catalogue";
    // std::tuple deduces the names as const char* whatever their length, so the rows share one
    // type and can stand in one initializer list.
    for (auto [file, member, target] :
         {std::tuple{"channels.json", "channels", &channels_}, std::tuple{"navigation.json", "", &navigation_},
          std::tuple{"avatars.json", "avatars", &avatars_}, std::tuple{"remap.json", "entries", &remap_},
          std::tuple{"alerts.json", "alerts", &alerts_}, std::tuple{"messages.json", "messages", &messages_},
          std::tuple{"livestreams.json", "streams", &liveStreams_}, std::tuple{"films.json", "films", &films_}}) {
        auto loaded = loadObjectFile(cat / file, member, *target);
        if (!loaded) return core::fail(loaded.error());
    }
    // channels(), liveStreams() and films() call asArray() without a test of their own, so these
    // three must be proven arrays here. The other members are stored in whatever shape the file
    // gives them.
    if (!channels_.isArray()) return core::fail(memberError(cat / "channels.json", "channels", "not an array"));
    if (!liveStreams_.isArray()) return core::fail(memberError(cat / "livestreams.json", "streams", "not an array"));
    if (!films_.isArray()) return core::fail(memberError(cat / "films.json", "films", "not an array"));
    return loadObjectFile(directory_ / "images.json", "images", images_);
}

// Enters one video under its house number. The number must be unique across episodes, extras,
// trailers, features, films and live streams together, since they share one map. `ref.video` must
// point into a document that has already reached its final place, because the pointer is what gets
// stored.
Fixtures::Loaded Fixtures::registerVideo(const fs::path& file, const std::string& where, VideoRef ref) {
    auto hn = textMember(*ref.video, "houseNumber");
    if (!hn || hn->empty()) return core::fail(memberError(file, where + ".houseNumber", "missing"));
    // Comparing with the upper-cased form refuses lower-case letters: "ab12" becomes "AB12" and
    // differs. The character search then refuses anything else, such as "AB-12".
    auto key = asciiUpper(*hn);
    if (key != *hn || key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") != std::string::npos)
        return core::fail(memberError(file, where + ".houseNumber", "not upper-case letters and digits: " + *hn));
    if (videos_.count(key)) return core::fail(memberError(file, where + ".houseNumber", "duplicate " + *hn));
    videos_[key] = ref;
    return core::Void{};
}

// Works in two passes: the first moves the show documents into shows_, the second takes pointers
// into them. Pointers taken inside the first pass's local document would be left dangling.
Fixtures::Loaded Fixtures::loadVideos() {
    const fs::path cat = directory_ / "catalogue";
    auto shows = eachJson(cat / "shows", [&](const fs::path& path, json::Value doc) -> Loaded {
        auto slug = textMember(doc, "slug");
        if (!slug) return core::fail(memberError(path, "slug", "missing"));
        auto id = idText(doc.find("id"));
        if (!id || !doc.find("id")->isInteger()) return core::fail(memberError(path, "id", "not an unsigned number"));
        if (shows_.count(*slug)) return core::fail(memberError(path, "slug", "duplicate " + *slug));
        // `slug` points into `doc`, so this line has to come before the next one, which moves the
        // document away. The next line itself is sound because the map key is looked up before the
        // assignment moves anything.
        showIds_[*id] = *slug;
        shows_[*slug] = std::move(doc);
        return core::Void{};
    });
    if (!shows) return core::fail(shows.error());
    // Iterates the map, so showOrder_ ends up sorted by slug. Map nodes do not move, which keeps
    // `&show` valid.
    for (auto& [slug, show] : shows_) {
        const fs::path path = cat / "shows" / (slug + ".json");
        showOrder_.push_back(&show);
        if (!textMember(show, "channel") || !channel(*textMember(show, "channel")))
            return core::fail(memberError(path, "channel", "names no channel"));
        // A trailer that is absent or not an object is skipped without an error; one that is an
        // object must have a valid house number.
        if (auto* trailer = show.find("trailer"); trailer && trailer->isObject()) {
            auto ok = registerVideo(path, "trailer", {VideoRef::Kind::trailer, trailer, &show, nullptr, 0, -1});
            if (!ok) return core::fail(ok.error());
        }
        if (auto* films = arrayMember(show, "films")) {
            for (std::size_t i = 0; i < films->size(); ++i) {
                auto ok = registerVideo(path, "films." + std::to_string(i),
                                        {VideoRef::Kind::feature, &(*films)[i], &show, nullptr, 0, -1});
                if (!ok) return core::fail(ok.error());
            }
        }
        if (auto* series = arrayMember(show, "series")) {
            for (std::size_t s = 0; s < series->size(); ++s) {
                const json::Value& one = (*series)[s];
                // The number is required even for a series without episodes or extras. It is cut
                // to an int when the references are made.
                auto n = numberMember(one, "n");
                if (!n) return core::fail(memberError(path, "series." + std::to_string(s) + ".n", "missing"));
                for (auto [member, kind] :
                     {std::pair{"episodes", VideoRef::Kind::episode}, std::pair{"extras", VideoRef::Kind::extra}}) {
                    if (auto* list = arrayMember(one, member)) {
                        // Episodes and extras are counted apart, so the first extra of a series
                        // has index 0 just like its first episode; the kind tells them apart. An
                        // error in the third episode of the first series reads
                        // "series.0.episodes.2.houseNumber".
                        for (std::size_t i = 0; i < list->size(); ++i) {
                            auto ok = registerVideo(
                                path, "series." + std::to_string(s) + "." + member + "." + std::to_string(i),
                                {kind, &(*list)[i], &show, &one, static_cast<int>(*n), static_cast<int>(i)});
                            if (!ok) return core::fail(ok.error());
                        }
                    }
                }
            }
        }
    }
    // Films and live streams have no owning show or series, so those pointers stay null and users
    // of a VideoRef must test them.
    for (std::size_t i = 0; i < films_.asArray().size(); ++i) {
        auto ok = registerVideo(cat / "films.json", "films." + std::to_string(i),
                                {VideoRef::Kind::film, &films_.asArray()[i], nullptr, nullptr, 0, -1});
        if (!ok) return core::fail(ok.error());
    }
    for (std::size_t i = 0; i < liveStreams_.asArray().size(); ++i) {
        const json::Value& stream = liveStreams_.asArray()[i];
        auto ok = registerVideo(cat / "livestreams.json", "streams." + std::to_string(i),
                                {VideoRef::Kind::livestream, &stream, nullptr, nullptr, 0, -1});
        if (!ok) return core::fail(ok.error());
        if (!textMember(stream, "channel") || !channel(*textMember(stream, "channel")))
            return core::fail(
                memberError(cat / "livestreams.json", "streams." + std::to_string(i) + ".channel", "names no channel"));
    }
    return core::Void{};
}

// Stores the documents first, then builds a Schedule for each with pointers to its entries. Both
// parts are needed later: scheduleFiles_ owns the entries that schedules_ points to.
Fixtures::Loaded Fixtures::loadSchedules() {
    const fs::path cat = directory_ / "catalogue";
    auto files = eachJson(cat / "schedules", [&](const fs::path& path, json::Value doc) -> Loaded {
        // The file name alone says which stream a schedule belongs to; it is upper-cased to match
        // the keys of videos_.
        std::string hn = asciiUpper(path.stem().string());
        const VideoRef* ref = video(hn);
        if (!ref || ref->kind != VideoRef::Kind::livestream)
            return core::fail(memberError(path, "(file name)", "names no live stream"));
        scheduleFiles_[hn] = std::move(doc);
        return core::Void{};
    });
    if (!files) return core::fail(files.error());
    for (auto& [hn, doc] : scheduleFiles_) {
        const fs::path path = cat / "schedules" / (hn + ".json");
        Schedule schedule;
        auto anchor = textMember(doc, "anchor") ? dates::parse(*textMember(doc, "anchor")) : std::nullopt;
        if (!anchor) return core::fail(memberError(path, "anchor", "not a UTC date"));
        schedule.anchor = *anchor;
        auto* entries = arrayMember(doc, "entries");
        if (!entries || entries->empty()) return core::fail(memberError(path, "entries", "missing or empty"));
        for (std::size_t i = 0; i < entries->size(); ++i) {
            auto duration = numberMember((*entries)[i], "duration");
            // Each duration must be above zero so that the cycle is too: airingAt divides by it.
            if (!duration || *duration <= 0)
                return core::fail(memberError(path, "entries." + std::to_string(i) + ".duration", "not positive"));
            // showId is optional, but one that is given must lead to a show by slug or id.
            // `this->` is needed because the local `show` hides the method.
            if (const json::Value* show = (*entries)[i].find("showId"); show && !this->show(idText(show).value_or("")))
                return core::fail(memberError(path, "entries." + std::to_string(i) + ".showId", "names no show"));
            // entries and durations grow together; airingAt uses one index for both.
            schedule.entries.push_back(&(*entries)[i]);
            schedule.durations.push_back(*duration);
            schedule.cycle += *duration;
        }
        schedules_[hn] = std::move(schedule);
    }
    return core::Void{};
}

// The first of "show", "video" and "series" that is a text decides, and the rest are not looked
// at: an item with both "show" and "video" has only its show checked.
Fixtures::Loaded Fixtures::checkItem(const fs::path& path, const std::string& where, const json::Value& item) const {
    if (auto slug = textMember(item, "show")) {
        if (!show(*slug)) return core::fail(memberError(path, where + ".show", "unknown show " + *slug));
    } else if (auto hn = textMember(item, "video")) {
        if (!video(*hn)) return core::fail(memberError(path, where + ".video", "unknown video " + *hn));
    } else if (auto series = textMember(item, "series")) {
        // A series is written "slug/number". For "harbour/2" the owner is show("harbour"), and one
        // of its series must have an `n` whose text is "2"; "harbour/02" would not match. Without
        // a slash there is no owner and the item is refused.
        auto slash = series->find('/');
        const json::Value* owner = slash == std::string::npos ? nullptr : show(series->substr(0, slash));
        bool found = false;
        if (owner) {
            if (auto* list = arrayMember(*owner, "series")) {
                for (const auto& s : *list) found = found || idText(s.find("n")) == series->substr(slash + 1);
            }
        }
        if (!found) return core::fail(memberError(path, where + ".series", "unknown series " + *series));
    } else {
        return core::fail(memberError(path, where, "names no show, video or series"));
    }
    return core::Void{};
}

// Collections are stored before pages are read, since each page's references are resolved through
// collection().
Fixtures::Loaded Fixtures::loadCollectionsAndPages() {
    const fs::path cat = directory_ / "catalogue";
    auto collections = eachJson(cat / "collections", [&](const fs::path& path, json::Value doc) -> Loaded {
        auto id = idText(doc.find("id"));
        // The id equals the file's stem, which lets the loop below rebuild the file's path from
        // the id for its messages.
        if (!id || *id != path.stem().string())
            return core::fail(memberError(path, "id", "does not match the file name"));
        collections_[*id] = std::move(doc);
        return core::Void{};
    });
    if (!collections) return core::fail(collections.error());
    for (auto& [id, collection] : collections_) {
        const fs::path path = cat / "collections" / (id + ".json");
        auto* items = arrayMember(collection, "items");
        if (!items) return core::fail(memberError(path, "items", "missing"));
        for (std::size_t i = 0; i < items->size(); ++i) {
            auto ok = checkItem(path, "items." + std::to_string(i), (*items)[i]);
            if (!ok) return core::fail(ok.error());
        }
        if (auto* highlight = collection.find("highlight")) {
            auto ok = checkItem(path, "highlight", *highlight);
            if (!ok) return core::fail(ok.error());
        }
    }
    auto pages = eachJson(cat / "pages", [&](const fs::path& path, json::Value doc) -> Loaded {
        // Collection ids may be numbers or texts in a page; idText brings them to the text form
        // used as key in collections_.
        auto featured = idText(doc.find("featured"));
        if (!featured || !collection(*featured))
            return core::fail(memberError(path, "featured", "names no collection"));
        auto* list = arrayMember(doc, "collections");
        if (!list) return core::fail(memberError(path, "collections", "missing"));
        for (std::size_t i = 0; i < list->size(); ++i) {
            auto id = idText(&(*list)[i]);
            if (!id || !collection(*id))
                return core::fail(memberError(path, "collections." + std::to_string(i), "names no collection"));
        }
        // Pages are keyed by file stem, so renaming a page file changes the key by which page()
        // finds it.
        pages_[path.stem().string()] = std::move(doc);
        return core::Void{};
    });
    if (!pages) return core::fail(pages.error());
    // Of the pages only "home" is required by name.
    if (!page("home")) return core::fail((cat / "pages" / "home.json").string() + " not found");
    return core::Void{};
}

// Reads index.json and, at once, the body file of each entry, so a missing body stops the load
// instead of surfacing at a request. Entries keep the order of the index.
Fixtures::Loaded Fixtures::loadRawBodies() {
    const fs::path raw = directory_ / "catalogue" / "raw";
    auto path = raw / "index.json";
    auto doc = readJsonFile(path);
    if (!doc) return core::fail(doc.error());
    auto* entries = arrayMember(*doc, "entries");
    if (!entries) return core::fail(memberError(path, "entries", "missing"));
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const json::Value& e = (*entries)[i];
        auto where = "entries." + std::to_string(i);
        auto entryPath = textMember(e, "path");
        auto file = textMember(e, "file");
        if (!entryPath || !file) return core::fail(memberError(path, where, "needs path and file"));
        auto body = readText(raw / *file);
        if (!body) return core::fail(memberError(path, where + ".file", body.error()));
        // The path is lower-cased and loses its first character, so "/v2/video/RAW1" is kept as
        // "v2/video/raw1". Anything compared with it needs the same form.
        RawEntry entry{asciiLower(collapseSlashes(*entryPath)).substr(1),
                       {},
                       static_cast<int>(numberMember(e, "status").value_or(200)),
                       *body};
        if (auto* query = arrayMember(e, "query")) {
            for (const auto& pair : *query) {
                auto* items = pair.ifArray();
                // Both parts of a pair must be texts: ["page", 2] is refused, ["page", "2"] is
                // accepted.
                if (!items || items->size() != 2 || !(*items)[0].isString() || !(*items)[1].isString())
                    return core::fail(memberError(path, where + ".query", "not a list of [name, value] pairs"));
                entry.query.emplace_back((*items)[0].asString(), (*items)[1].asString());
            }
        }
        raw_.push_back(std::move(entry));
    }
    return core::Void{};
}

// The "xml" folder lies inside "captions", yet the two do not mix: the first scan does not
// descend, and each takes only its own extension.
Fixtures::Loaded Fixtures::loadTextFiles() {
    for (auto [dir, extension, into] :
         {std::tuple{directory_ / "static", ".json", &static_}, std::tuple{directory_ / "captions", ".vtt", &vtt_},
          std::tuple{directory_ / "captions" / "xml", ".xml", &xml_}}) {
        auto ok = readTextDirectory(dir, extension, *into);
        if (!ok) return core::fail(ok.error());
    }
    return core::Void{};
}

const json::Array& Fixtures::channels() const {
    return channels_.asArray();
}

// A linear search that compares ids with their case. The array test lets it answer null on an
// object whose channels have not been loaded, where asArray() would have no array to give.
const json::Value* Fixtures::channel(const std::string& id) const {
    if (!channels_.isArray()) return nullptr;
    for (const auto& c : channels_.asArray()) {
        auto cid = textMember(c, "id");
        if (cid && *cid == id) return &c;
    }
    return nullptr;
}

const json::Value* Fixtures::page(const std::string& key) const {
    auto it = pages_.find(key);
    return it == pages_.end() ? nullptr : &it->second;
}

const json::Value* Fixtures::collection(const std::string& id) const {
    auto it = collections_.find(id);
    return it == collections_.end() ? nullptr : &it->second;
}

// Slugs are tried first, in lower case, then ids exactly as given. An argument that is both one
// show's slug and another's id therefore finds the slug. The at() call finds its entry because
// loadVideos fills both maps together.
const json::Value* Fixtures::show(const std::string& slugOrId) const {
    auto it = shows_.find(asciiLower(slugOrId));
    if (it != shows_.end()) return &it->second;
    auto id = showIds_.find(slugOrId);
    if (id == showIds_.end()) return nullptr;
    return &shows_.at(id->second);
}

// registerVideo admits only upper-case keys, so upper-casing the argument is enough to make the
// lookup ignore case.
const VideoRef* Fixtures::video(const std::string& houseNumber) const {
    auto it = videos_.find(asciiUpper(houseNumber));
    return it == videos_.end() ? nullptr : &it->second;
}

const json::Array& Fixtures::liveStreams() const {
    return liveStreams_.asArray();
}

// Finds the start of the cycle containing `at`, then walks its entries. With anchor 0 and
// durations 100 and 50 the cycle is 150: for `at` 420 the cycle starts at 300, the first entry
// ends at 400, and the answer is the second, from 400 to 450.
std::optional<Airing> Schedule::airingAt(double at) const {
    if (entries.empty() || cycle <= 0) return std::nullopt;
    // floor, unlike a cast, rounds down for times before the anchor too: in the same example `at`
    // -10 gives cycle -1, starting at -150, and the entry from -50 to 0.
    double start = anchor + std::floor((at - anchor) / cycle) * cycle;
    // An entry that ends exactly at `at` is over, so the next one is on air. The walk stops at the
    // last entry at the latest, which keeps the index in range even if rounding in the sums puts
    // `at` slightly past the end.
    std::size_t i = 0;
    while (i + 1 < entries.size() && start + durations[i] <= at) start += durations[i++];
    return Airing{entries[i], start, start + durations[i]};
}

// Null also for a known live stream that has no schedule file, since loading does not demand one.
const Schedule* Fixtures::schedule(const std::string& houseNumber) const {
    auto it = schedules_.find(asciiUpper(houseNumber));
    return it == schedules_.end() ? nullptr : &it->second;
}

// The name is the file's stem with its case kept, without ".json".
const std::string* Fixtures::staticFile(const std::string& name) const {
    auto it = static_.find(name);
    return it == static_.end() ? nullptr : &it->second;
}

// Covers only captions read from files; null does not mean that a video has none, which
// servesVttCaptions decides.
const std::string* Fixtures::vttCaptions(const std::string& name) const {
    auto it = vtt_.find(name);
    return it == vtt_.end() ? nullptr : &it->second;
}

const std::string* Fixtures::xmlCaptions(const std::string& name) const {
    auto it = xml_.find(name);
    return it == xml_.end() ? nullptr : &it->second;
}

// A caption file is looked for first, so it counts even when the name belongs to a live stream or
// to no video.
bool servesVttCaptions(const Fixtures& fixtures, const std::string& name) {
    if (fixtures.vttCaptions(name)) return true;
    const VideoRef* ref = fixtures.video(name);
    // Captions are assumed unless the record says false, whereas a missing duration counts as 0
    // and gives no captions.
    if (!ref || ref->kind == VideoRef::Kind::livestream || !boolMember(*ref->video, "captions", true)) return false;
    return numberMember(*ref->video, "duration").value_or(0) > 0;
}

}  // namespace orvio::services

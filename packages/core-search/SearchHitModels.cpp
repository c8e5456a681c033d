/*
 * Turns one loosely typed search hit into typed values: a series slug, an episode id, a document
 * type, an article record and a programme or episode record. Each make function tests its required
 * fields first and gives nothing when one is missing, while optional parts fall back to empty
 * values. The small readers at the top give null for a missing key or a wrong kind, so nested
 * lookups need no test between steps. Their pointers lead into the hit and last only as long as it
 * does; the finished records hold copies.
 */
#include "core-search/SearchHitModels.h"

#include "foundation/DateFormatter.h"
#include "foundation/PercentEncoding.h"
#include "foundation/Text.h"
#include "foundation/URL.h"

namespace coresearch {

namespace {

const std::string* text(const Hit& hit, std::string_view key) {
    const json::Value* v = hit.find(key);
    return v ? v->ifString() : nullptr;
}

// Accepts null so that calls can be nested: in object(object(&hit, "a"), "b") a missing "a" passes
// null outwards and the whole chain ends as null.
const Hit* object(const Hit* hit, std::string_view key) {
    if (!hit) return nullptr;
    const json::Value* v = hit->find(key);
    return v ? v->ifObject() : nullptr;
}

std::string trimBlanks(std::string_view s) {
    return foundation::text::trim(s, foundation::text::CharacterSet::whitespaces());
}

// Null is let through as no date, so the result of text can be handed in directly. The formatter
// is built once, on the first call that has a value. Its fixed locale keeps parsing independent of
// the user's settings, and strict parsing refuses near fits such as fractional seconds.
std::optional<foundation::Date> date(const std::string* value) {
    if (!value) return std::nullopt;
    static const foundation::DateFormatter formatter = [] {
        foundation::DateFormatter f;
        f.setDateFormat("yyyy-MM-dd'T'HH:mm:ssZ");
        f.setLocale(foundation::Locale::enUSPOSIX());
        f.setLenient(false);
        return f;
    }();
    return formatter.date(*value);
}

}  // namespace

std::optional<SearchHitModelDataTransformer::ResultDocType> SearchHitModelDataTransformer::docTypeFromRaw(
    std::string_view raw) {
    if (raw == "Program") return ResultDocType::program;
    if (raw == "VideoEpisode") return ResultDocType::videoEpisode;
    return std::nullopt;
}

std::optional<std::string> SearchHitModelDataTransformer::seriesSlug(const Hit& hit) const {
    const std::string* canonical = text(hit, "canonicalURL");
    if (!canonical) return std::nullopt;
    auto url = foundation::URL::parse(*canonical);
    if (!url) return std::nullopt;
    const std::string path = url->path();  // percent-decoded
    // Empty pieces are dropped, so "/show//abc/" gives show and abc, while "/show" gives a single
    // piece and therefore no slug.
    auto pieces = foundation::text::split(path, "/");
    // The word may stand anywhere in the path, even inside the slug: "/video/showcase-1" passes
    // and gives "showcase-1".
    if (path.find("show") == std::string::npos || pieces.size() < 2) return std::nullopt;
    return pieces[1];
}

std::optional<std::string> SearchHitModelDataTransformer::episodeId(const Hit& hit) const {
    const std::string* id = text(hit, "id");
    return id ? std::optional<std::string>(*id) : std::nullopt;
}

std::optional<SearchHitModelDataTransformer::ResultDocType> SearchHitModelDataTransformer::docType(const Hit& hit) {
    const std::string* raw = text(hit, "docType");
    return raw ? docTypeFromRaw(*raw) : std::nullopt;
}

std::optional<SearchResultTalveryModel> SearchResultTalveryModel::make(const Hit& hit) {
    const std::string* title = text(hit, "title");
    if (!title) return std::nullopt;
    const std::string* id = text(hit, "id");
    if (!id) return std::nullopt;
    SearchResultTalveryModel model;
    model.articleTitle = *title;
    model.id = *id;
    model.rawHitValue = hit;
    if (const Hit* images = object(object(object(&hit, "_embedded"), "mediaThumbnail"), "images")) {
        if (const std::string* square = text(*images, "1x1")) model.imageUrlString = *square;
    }
    const Hit* dates = object(&hit, "dates");
    const std::string* published = dates ? text(*dates, "displayPublished") : nullptr;
    const std::string* updated = dates ? text(*dates, "displayUpdated") : nullptr;
    if (const json::Value* media = hit.find("featuredMedia"); media && media->isArray()) {
        std::vector<std::string> types;
        // The list is all or nothing. One entry that is no object, or one member of another kind
        // under any key, leaves it empty: {"docType":"Video","n":1} is enough. An entry of text
        // members without "docType" is merely passed over.
        bool allStrings = true;
        for (const auto& entry : media->asArray()) {
            const Hit* fields = entry.ifObject();
            if (!fields) {
                allStrings = false;
                break;
            }
            for (const auto& member : *fields) allStrings = allStrings && member.value.isString();
            if (!allStrings) break;
            if (const std::string* type = text(*fields, "docType")) types.push_back(*type);
        }
        if (allStrings) model.featuredMediaTypeList = std::move(types);
    }
    if (const std::string* synopsis = text(hit, "synopsis")) model.synopsis = *synopsis;
    // A missing or unreadable date empties this one field and does not reject the record.
    model.publishedDate = date(published);
    model.updatedDate = date(updated);
    return model;
}

std::optional<SearchOrvioModel> SearchOrvioModel::make(const Hit& hit) {
    const std::string* title = text(hit, "title");
    if (!title) return std::nullopt;
    const Hit* media = object(&hit, "media");
    const Hit* image = object(media, "image");
    const Hit* images = object(object(image, "thumbnail"), "images");
    const std::string* wide = images ? text(*images, "16x9") : nullptr;
    // Finding the wide picture proves that every level above it is an object, which is what allows
    // media to be dereferenced below.
    if (!wide) return std::nullopt;
    SearchOrvioModel model;
    model.imageUrlString = *wide;
    const std::string* synopsis = text(hit, "synopsis");
    model.synopsis = synopsis ? *synopsis : std::string();
    model.docType = SearchHitModelDataTransformer::docType(hit);
    auto names = showAndEpisodeName(*title, model.docType, *media);
    model.showName = names ? names->first : std::string();
    model.episodeName = names ? names->second : *title;
    if (const Hit* portraits = object(object(image, "portraits"), "images")) {
        if (const std::string* p = text(*portraits, "portrait")) model.r3x4ImagesUrlString.push_back(*p);
        // Whichever characters exist are appended in order, so with "character1" absent the first
        // element is "character2".
        if (const std::string* c = text(*portraits, "character1")) model.r1x1ImagesUrlString.push_back(*c);
        if (const std::string* c = text(*portraits, "character2")) model.r1x1ImagesUrlString.push_back(*c);
    }
    model.rawHitValue = hit;
    return model;
}

// A programme keeps its whole title as the show name. An episode whose media names its programme
// takes the show from there and cuts the title by length. Everything else, including an episode
// without that programme, falls through to the split at hyphens.
std::optional<std::pair<std::string, std::string>> SearchOrvioModel::showAndEpisodeName(
    const std::string& title, std::optional<SearchHitModelDataTransformer::ResultDocType> docType, const Hit& media) {
    using Doc = SearchHitModelDataTransformer::ResultDocType;
    if (docType == Doc::program) return std::pair{title, std::string()};
    if (docType == Doc::videoEpisode) {
        const Hit* program = object(object(&media, "video"), "program");
        if (const std::string* show = program ? text(*program, "title") : nullptr) {
            // Only the length of the show name plus " - " counts; the title's start is not
            // compared with it. For "Tales" that is 5 + 3 = 8, so "Tales - The Pond" leaves "The
            // Pond" and "Season 2 The Pond" leaves " The Pond". A title of 8 graphemes or fewer
            // leaves an empty episode name.
            const std::size_t prefix = foundation::text::graphemeCount(*show + " - ");
            const std::size_t count = foundation::text::graphemeCount(title);
            std::string episode;
            if (count > prefix) {
                const std::string head = foundation::text::prefixGraphemes(title, prefix);
                // The head's size in bytes turns the grapheme count into an offset for substr, so
                // the cut falls between whole characters.
                episode = title.substr(head.size());
            }
            return std::pair{*show, episode};
        }
    }
    auto pieces = foundation::text::components(title, "-");
    // A hyphen splits even without blanks round it, and pieces after the second are dropped:
    // "Alpha - Beta - Gamma" gives Alpha and Beta.
    if (pieces.size() >= 2) return std::pair{trimBlanks(pieces[0]), trimBlanks(pieces[1])};
    return std::pair{std::string(), title};
}

}  // namespace coresearch

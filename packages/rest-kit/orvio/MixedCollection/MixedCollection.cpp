/*
 * Turns a catalogue collection from JSON into a title, presentation data and a list of shared card
 * records. Decoding reads the identity and title first, then the soft members, the items, the
 * links and the embedded highlight. Each card goes through decodeItem, which tries the record
 * types in a fixed order and gives null when none accepts. A bad card is dropped, but a missing
 * title, or a links object without a self href, fails the collection.
 */
#include "rest-kit/orvio/MixedCollection/MixedCollection.h"

#include "rest-kit/orvio/Series/Series.h"
#include "rest-kit/orvio/Show/Show.h"
#include "rest-kit/orvio/Support/Entity.h"
#include "rest-kit/orvio/Video/Video.h"

namespace restkit {

namespace {

// Gives null for any decoding failure, so that decodeItem can go on to the next record type.
template <class T>
MixedCollection::Item tryRecord(const json::Value& v) {
    auto r = json::decode<T>(v);
    if (!r) return nullptr;
    return std::make_shared<const T>(std::move(*r));
}

// The order decides the result: an empty object passes as a show and never reaches the later
// types. Without seriesToo, as for the highlight, a value that is neither show nor video gives
// null.
MixedCollection::Item decodeItem(const json::Value& v, bool seriesToo) {
    if (!v.isObject()) return nullptr;
    // The records' own first refusals, checked here so that a refused attempt costs no error value.
    if (!mismatchedEntity(v, "show")) {
        if (auto show = tryRecord<Show>(v)) return show;
    }
    const json::Value* links = v.find("_links");
    if (links != nullptr && links->isObject() && !mismatchedEntity(v, "video")) {
        if (auto video = tryRecord<Video>(v)) return video;
    }
    if (seriesToo) return tryRecord<Series>(v);
    return nullptr;
}

}  // namespace

MixedCollection::MixedCollection(std::string title, std::optional<std::string> href, std::vector<Item> items)
    : title(std::move(title)), href(std::move(href)) {
    mixedItems.reserve(items.size());
    for (auto& item : items) {
        // decode also adds no null item, so both ways of building a collection leave mixedItems
        // free of nulls.
        if (item) mixedItems.push_back(std::move(item));
    }
}

MixedCollection MixedCollection::decode(json::Reader& r) {
    MixedCollection c;
    // A numeric id is read as an unsigned integer and stored as text: 42 gives "42", while -1
    // leaves it absent.
    if (const json::Value* id = r.value().find("id"); id != nullptr && id->isNumber()) {
        if (auto n = r.soft<std::uint64_t>("id")) c.collectionId = std::to_string(*n);
    } else {
        c.collectionId = r.soft<std::string>("id");
    }
    // An unknown text such as "Playlist" keeps the default, Standard.
    if (auto type = r.soft<std::string>("type")) c.type = fromRaw<MixedCollectionType>(*type).value_or(c.type);
    c.title = r.req<std::string>("title");
    if (!r.ok()) return c;
    c.description = r.soft<std::string>("description");
    c.thumbnail = r.soft<std::string>("thumbnail");
    c.banner = r.soft<Banner>("banner");
    c.collectionLink = r.soft<Link>("collectionLink");
    c.images = r.soft<std::vector<ImageInfo>>("images");
    c.collectionDuration = r.soft<std::uint64_t>("collectionDuration");
    c.collectionDisplayDuration = r.soft<std::string>("collectionDisplayDuration");
    c.collectionDisplayDurationAccessible = r.soft<std::string>("collectionDisplayDurationAccessible");
    c.highlightImage = r.soft<HighlightImageType>("highlightImage");

    if (const json::Value* items = r.value().find("items"); items != nullptr) {
        if (const json::Array* array = items->ifArray()) {
            c.mixedItems.reserve(array->size());
            for (const json::Value& element : *array) {
                if (auto item = decodeItem(element, true)) c.mixedItems.push_back(std::move(item));
            }
        }
    }

    if (const json::Value* links = r.value().find("_links"); links != nullptr && links->isObject()) {
        // Once "_links" is an object its self href is required. When "_links" is missing or of
        // another kind, the href just stays absent.
        json::Reader l = r.obj("_links");
        c.href = l.req<std::string>({"self", "href"});
        // A failure met through l shows in r as well, so testing r is enough.
        if (!r.ok()) return c;
        c.alertId = l.soft<std::string>({"alert", "id"});
    }

    if (const json::Value* embedded = r.value().find("_embedded"); embedded != nullptr) {
        if (const json::Value* highlight = embedded->find("highlightItem"))
            c.highlightItem = decodeItem(*highlight, false);
    }
    return c;
}

}  // namespace restkit

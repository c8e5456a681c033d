/*
 * Decodes a pair of optional programme entries, each read by the container's own decode. An absent
 * or null entry gives none, but an entry that is present and fails a required member fails the
 * pair. The event type is matched against a raw table, which has to be specialised before the
 * decode that uses it.
 */
#pragma once
// What a live stream shows now and next. Entries are strict except "description", "classification",
// "showId" (soft) and "isLiveRewind", which is true unless it is the literal false.
#include <cstdint>
#include <optional>
#include <string>

#include "json/Decoder.h"
#include "rest-kit/orvio/Support/RawTable.h"

namespace restkit {

struct NowNextContainer {
    enum class EventType { OnAir, OffAir, NoStream };

    std::string houseNumber;
    // Unsigned, so a negative, fractional or quoted number gives none.
    std::optional<std::uint64_t> showId;
    bool isLiveRewind = true;
    std::string displayTitle;
    std::string displaySubtitle;
    std::optional<std::string> description;
    std::uint64_t start = 0;  ///< seconds since 1970, UTC
    std::uint64_t end = 0;
    // Taken as sent; it is not compared with end minus start.
    std::uint64_t duration = 0;
    bool playable = false;
    bool captions = false;
    std::optional<std::string> classification;
    EventType eventType = EventType::OnAir;
    std::string entity;  ///< "_entity", as sent

    static NowNextContainer decode(json::Reader& r);
};

}  // namespace restkit

template <>
struct core::RawValues<restkit::NowNextContainer::EventType> {
    using E = restkit::NowNextContainer::EventType;
    // Upper case is part of the match: "OffAir" is refused.
    static constexpr RawTable<E, 3> table{{{E::OnAir, "ONAIR"}, {E::OffAir, "OFFAIR"}, {E::NoStream, "NOSTREAM"}}};
};

namespace restkit {

// Defined after the table because a specialisation must be declared before the first use that
// would instantiate the template.
inline NowNextContainer NowNextContainer::decode(json::Reader& r) {
    NowNextContainer c;
    c.houseNumber = r.req<std::string>("houseNumber");
    c.displayTitle = r.req<std::string>("displayTitle");
    c.description = r.soft<std::string>("description");
    c.displaySubtitle = r.req<std::string>("displaySubtitle");
    c.start = r.req<std::uint64_t>("start");
    c.end = r.req<std::uint64_t>("end");
    c.duration = r.req<std::uint64_t>("duration");
    c.playable = r.req<bool>("playable");
    c.captions = r.req<bool>("captions");
    c.classification = r.soft<std::string>("classification");
    c.eventType = r.req<EventType>("eventType");
    // Only the literal false turns live rewind off.
    const json::Value* rewind = r.value().find("isLiveRewind");
    // Missing, null, 1 and the string "false" all leave it true. Looking at the raw value keeps a
    // wrong kind from failing the entry.
    c.isLiveRewind = !(rewind != nullptr && rewind->isBool() && !rewind->asBool());
    c.entity = r.req<std::string>("_entity");
    c.showId = r.soft<std::uint64_t>("showId");
    return c;
}

struct NowNext {
    std::optional<NowNextContainer> now;
    std::optional<NowNextContainer> next;

    static NowNext decode(json::Reader& r) {
        NowNext n;
        n.now = r.opt<NowNextContainer>("now");
        n.next = r.opt<NowNextContainer>("next");
        return n;
    }
};

}  // namespace restkit

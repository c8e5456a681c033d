/*
 * Reads a message and its links from JSON, and ties the app ids to their raw texts. A decoded
 * Message does not carry an app id; MessagesURI sends one as a query value through toRaw.
 */
#pragma once
// A message addressed to one of the maker's apps. Soft record: only a value that is not an object fails it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/Decoder.h"
#include "rest-kit/orvio/Link/Link.h"
#include "rest-kit/orvio/Support/RawTable.h"

namespace restkit {

// The raw texts differ from the enumerator names, as in "orvio int" for OrvioInternational, so a
// new enumerator needs its own table entry and a larger table size.
enum class MessagesAppId { Orvio, Wumblyorvio, OrvioInternational, Jexbexil };

}  // namespace restkit

template <>
struct core::RawValues<restkit::MessagesAppId> {
    using A = restkit::MessagesAppId;
    static constexpr RawTable<A, 4> table{{{A::Orvio, "orvio"},
                                           {A::Wumblyorvio, "wumbly"},
                                           {A::OrvioInternational, "orvio int"},
                                           {A::Jexbexil, "bexil"}}};
};

namespace restkit {

struct Message {
    std::optional<std::uint64_t> messageId;  ///< "id"
    std::optional<std::string> title;
    std::optional<std::uint64_t> count;
    std::optional<double> interval;
    std::optional<std::string> message;
    std::vector<Link> links;

    static Message decode(json::Reader& r) {
        Message m;
        m.messageId = r.soft<std::uint64_t>("id");
        m.title = r.soft<std::string>("title");
        m.count = r.soft<std::uint64_t>("count");
        m.interval = r.soft<double>("interval");
        m.message = r.soft<std::string>("message");
        // The list is soft as a whole: one link without an "href" fails it, and the message then
        // has no links, not even the good ones.
        m.links = r.soft<std::vector<Link>>("links", {});
        return m;
    }
};

}  // namespace restkit

/*
 * Fetches a JSON document over the shared session and decodes it from the outside in: Home reads
 * its own fields, then hands "_embedded" to HomeEmbedded, which reads the collections. Parsing and
 * decoding both run inside the task's completion handler, so the caller gets either a complete
 * Home or no call.
 */
#include "tvOS/TopShelf/Home.h"

#include <iostream>

#include "foundation/URL.h"
#include "foundation/URLRequest.h"
#include "json/Parse.h"
#include "net/Session.h"

namespace orvio {

HomeEmbedded HomeEmbedded::decode(json::Reader& r) {
    HomeEmbedded e;
    e.featuredCollection = r.req<restkit::MixedCollection>("featuredCollection");
    e.collections = r.list<restkit::MixedCollection>("collections");
    return e;
}

Home Home::decode(json::Reader& r) {
    Home h;
    h.id = r.req<std::string>("id");
    h.title = r.req<std::string>("title");
    h.banner = r.req<restkit::Banner>("banner");
    h.embedded = r.req<HomeEmbedded>("_embedded");
    return h;
}

void Home::HomeAPIJsonDecoder(const std::string& forUrl, Callback callback) {
    const auto url = foundation::URL::parse(forUrl);
    if (!url) return;
    auto task = net::Session::shared()->dataTask(
        foundation::URLRequest(*url),
        [callback = std::move(callback)](const std::optional<foundation::Data>& data, const net::ResponsePtr&,
                                         const foundation::ErrorPtr&) {
            if (!data) return;
            // and_then skips decoding when parsing fails, so both kinds of error reach the one
            // branch below.
            auto home = json::parse(*data).and_then([](const json::Value& value) { return json::decode<Home>(value); });
            if (!home) {
                std::cout << "err " << home.error().describe() << std::endl;
                return;
            }
            // Calling an empty std::function would throw, so a null callback is allowed and
            // ignored.
            if (callback) callback(*home);
        });
    // The task does nothing until it is resumed.
    task->resume();
}

}  // namespace orvio

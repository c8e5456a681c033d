#pragma once
// A standalone reader of the catalogue's home document: fetches it from a URL with the shared URL session and
// hands the decoded `Home` to a callback, at most once, on the session's callback queue. A URL that does not parse
// returns at once without a callback; a request that ends without a body ends silently (status and transport
// error are not looked at); a body that does not decode writes "err <description>" to standard output.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "json/Decoder.h"
#include "rest-kit/orvio/Categories/Banner.h"
#include "rest-kit/orvio/MixedCollection/MixedCollection.h"

namespace orvio {

struct HomeEmbedded {
    restkit::MixedCollection featuredCollection;
    std::vector<restkit::MixedCollection> collections;

    static HomeEmbedded decode(json::Reader& r);
};

/// "id" and "title" are required texts in the document (though optional in memory), "banner" and "_embedded"
/// (with "featuredCollection" and "collections") are required.
struct Home {
    std::optional<std::string> id;
    std::optional<std::string> title;
    restkit::Banner banner;
    HomeEmbedded embedded;

    static Home decode(json::Reader& r);

    using Callback = std::function<void(const Home&)>;
    static void HomeAPIJsonDecoder(const std::string& forUrl, Callback callback);
};

}  // namespace orvio

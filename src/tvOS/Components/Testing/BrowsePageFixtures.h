#pragma once
// Test support: small catalogue pages (home, a channel, a category) and items as JSON and as records, for the
// browse screens' tests.
//
//   auto body = pageJson("Home", "/home", collectionJson("F", "10", {videoJson("HN1")}),
//                        {collectionJson("Latest", "1", {videoJson("HN2")})});
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "json/Decoder.h"
#include "rest-kit/orvio/Categories/Category.h"
#include "rest-kit/orvio/MixedCollection/MixedCollection.h"
#include "rest-kit/orvio/Video/Video.h"

namespace orvio::testing {

/// A video item; `type` is its subtype ("episode", "livestream", ...); its deep link defaults to "/video/<hn>".
inline std::string videoJson(const std::string& houseNumber, const std::string& type = "episode",
                             std::optional<std::string> deeplink = std::nullopt,
                             const std::optional<std::string>& showHref = std::nullopt) {
    if (!deeplink) deeplink = "/video/" + houseNumber;
    std::string links = R"({"self":{"href":"/video/)" + houseNumber + R"("})";
    if (deeplink) links += R"(,"deeplink":{"href":")" + *deeplink + R"("})";
    if (showHref) links += R"(,"show":{"href":")" + *showHref + R"("})";
    links += "}";
    return R"({"_entity":"video","id":"v-)" + houseNumber + R"(","houseNumber":")" + houseNumber +
           R"(","title":"Video )" + houseNumber + R"(","type":")" + type + R"(","_links":)" + links + "}";
}

/// A collection; `id` none leaves it out.
inline std::string collectionJson(const std::string& title, const std::optional<std::string>& id,
                                  const std::vector<std::string>& items, const std::optional<std::string>& href = {}) {
    std::string out = R"({"title":")" + title + R"(")";
    if (id) out += R"(,"id":")" + *id + R"(")";
    out += R"(,"items":[)";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    out += "]";
    if (href) out += R"(,"_links":{"self":{"href":")" + *href + R"("}})";
    return out + "}";
}

inline std::string pageJson(const std::string& title, const std::string& selfHref, const std::string& featured,
                            const std::vector<std::string>& collections,
                            const std::optional<std::string>& id = std::nullopt) {
    std::string out = R"({"title":")" + title + R"(")";
    if (id) out += R"(,"id":")" + *id + R"(")";
    out += R"(,"_links":{"self":{"href":")" + selfHref + R"("}},"_embedded":{"featuredCollection":)" + featured +
           R"(,"collections":[)";
    for (std::size_t i = 0; i < collections.size(); ++i) out += (i ? "," : "") + collections[i];
    return out + "]}}";
}

/// The record of a JSON text (the test fails on a decoding error).
template <class T>
T decodeFixture(const std::string& text) {
    auto decoded = json::decode<T>(std::string_view(text));
    EXPECT_TRUE(decoded.has_value()) << text;
    return decoded ? std::move(*decoded) : T{};
}

inline restkit::MixedCollection::Item videoItem(const std::string& houseNumber, const std::string& type = "episode") {
    return std::make_shared<const restkit::Video>(decodeFixture<restkit::Video>(videoJson(houseNumber, type)));
}

inline std::vector<restkit::MixedCollection::Item> videoItems(int count, const std::string& prefix = "W") {
    std::vector<restkit::MixedCollection::Item> out;
    for (int i = 1; i <= count; ++i) out.push_back(videoItem(prefix + std::to_string(i)));
    return out;
}

}  // namespace orvio::testing

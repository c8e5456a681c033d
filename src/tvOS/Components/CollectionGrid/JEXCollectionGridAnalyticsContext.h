#pragma once
// The screen analytics context of the full-screen card grids (a catalogue collection, the watchlist, continue
// watching, Watch Live): a value record of seven fields answering `AnalyticsGTM`; every other answer is the
// protocol's default.
#include <memory>
#include <optional>
#include <string>

#include "rest-kit/orvio/MixedCollection/MixedCollection.h"
#include "shared/Analytics/AnalyticsGTM.h"
#include "shared/Config/JEXConfig.h"

namespace orvio {

class JEXCollectionGridAnalyticsContext final : public AnalyticsGTM {
public:
    JEXCollectionGridAnalyticsContext(std::shared_ptr<const JEXConfig> jexConfig, std::optional<std::string> path,
                                      std::optional<std::string> gTitle, std::optional<std::string> canonicalUrl,
                                      std::optional<std::string> uri, std::optional<std::string> screenType,
                                      std::optional<std::string> contentType)
        : jexConfig_(std::move(jexConfig)),
          path_(std::move(path)),
          gTitle_(std::move(gTitle)),
          canonicalUrl_(std::move(canonicalUrl)),
          uri_(std::move(uri)),
          screenType_(std::move(screenType)),
          contentType_(std::move(contentType)) {}

    /// The context of a catalogue collection's grid: path = its href without one leading "/", the analytics base
    /// address + "/" + path, "app://screen/" + path, the path capitalised, content type "collection"; the address,
    /// URI and screen type are absent without an href.
    static std::shared_ptr<const JEXCollectionGridAnalyticsContext> fromCollectionModel(
        const restkit::MixedCollection& model);
    /// The scheme's prefix immediately followed by the path; absent for an absent path.
    static std::optional<std::string> generateURI(AnalyticsURISchemeType scheme,
                                                  const std::optional<std::string>& path);

    const std::optional<std::string>& path() const { return path_; }

    std::shared_ptr<const JEXConfig> jexConfig() const override { return jexConfig_; }
    std::optional<std::string> gTitle() const override { return gTitle_; }
    std::optional<std::string> canonicalUrl() const override { return canonicalUrl_; }
    std::optional<std::string> uri() const override { return uri_; }
    std::optional<std::string> screenType() const override { return screenType_; }
    std::optional<std::string> contentType() const override { return contentType_; }

private:
    std::shared_ptr<const JEXConfig> jexConfig_;
    std::optional<std::string> path_;
    std::optional<std::string> gTitle_;
    std::optional<std::string> canonicalUrl_;
    std::optional<std::string> uri_;
    std::optional<std::string> screenType_;
    std::optional<std::string> contentType_;
};

}  // namespace orvio

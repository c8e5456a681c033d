/*
 * Turns a catalogue collection into the analytics values its grid reports. The path cut from the
 * collection's href feeds the canonical address, the app URI and the screen type, so a model
 * without an href leaves all three absent along with the path.
 */
#include "tvOS/Components/CollectionGrid/JEXCollectionGridAnalyticsContext.h"

#include "foundation/Text.h"

namespace orvio {

std::optional<std::string> JEXCollectionGridAnalyticsContext::generateURI(AnalyticsURISchemeType scheme,
                                                                          const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    return std::string(schemeValue(scheme)) + *path;
}

std::shared_ptr<const JEXCollectionGridAnalyticsContext> JEXCollectionGridAnalyticsContext::fromCollectionModel(
    const restkit::MixedCollection& model) {
    std::optional<std::string> path;
    // Only one slash goes: "/movies/new" gives "movies/new" and "//a" gives "/a". An href of "/"
    // gives an empty path that still counts as present.
    if (model.href) path = model.href->starts_with('/') ? model.href->substr(1) : *model.href;
    std::optional<std::string> canonical;
    std::optional<std::string> screenType;
    if (path) {
        canonical = std::string(JEXConfig::analyticsBaseUri) + "/" + *path;
        screenType = foundation::text::capitalized(*path);
    }
    return std::make_shared<const JEXCollectionGridAnalyticsContext>(JEXConfig::shared(), path, model.title, canonical,
                                                                     generateURI(AnalyticsURISchemeType::app, path),
                                                                     screenType, std::string("collection"));
}

}  // namespace orvio

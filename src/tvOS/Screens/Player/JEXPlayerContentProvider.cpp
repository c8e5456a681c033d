#include "tvOS/Screens/Player/JEXPlayerContentProvider.h"

#include "rest-kit/orvio/Endpoints/EndpointTable.h"
#include "rest-kit/orvio/MixedCollection/MixedCollection.h"
#include "rx/Sources.h"

namespace orvio {

namespace {

std::string contentProviderLower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string contentProviderUpper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::optional<rx::Publisher<restkit::NowNext, foundation::ErrorPtr>> JEXPlayerContentProviderProtocol::loadNowNextInfo(
    const std::string& houseNumber, std::optional<std::int64_t> seekTime, const restkit::Context& context) const {
    auto resource = restkit::Endpoint::nowNext(contentProviderUpper(houseNumber), seekTime, context);
    if (!resource) return rx::Fail<restkit::NowNext>(JEXPlayerError::viewModelCouldNotLoad().asError());
    return resource->resourceLoader();
}

rx::Publisher<JEXPlayerTokenAndVideo, JEXPlayerError> JEXPlayerContentProviderProtocol::fetchAuthTokenAndVideo(
    std::shared_ptr<const OrvioAuth> orvioAuth, double serverOffset, const std::string& secret,
    std::shared_ptr<const restkit::Context> context, const std::string& houseNumber) const {
    return JEXPlayerTokenAndVideoLoader::fetchAuthTokenAndVideo(std::move(orvioAuth), serverOffset, secret,
                                                                std::move(context), houseNumber);
}

rx::Publisher<std::optional<JEXPlayerPlaylistModel>, JEXPlayerError>
JEXPlayerContentProviderProtocol::playlistCollectionPublisher(
    std::shared_ptr<const restkit::Context> context, const std::optional<std::string>& collectionId,
    const std::string& houseNumber, const std::optional<JEXPlayerPlaylistModel>& playlistModel) const {
    using Value = std::optional<JEXPlayerPlaylistModel>;
    if (playlistModel && playlistModel->collectionId == collectionId)
        return rx::Just<JEXPlayerError>(Value(playlistModel));
    if (collectionId) {
        if (auto resource = restkit::Endpoint::collectionV3(
                *collectionId, {.embedHighlightItem = false, .includesVideoMetadata = false}, *context)) {
            return resource->resourceLoader()
                .map([houseNumber](const restkit::MixedCollection& collection) {
                    return Value(model(collection, houseNumber));
                })
                .mapError([](const foundation::ErrorPtr&) { return JEXPlayerError::viewModelCouldNotLoad(); });
        }
    }
    return rx::Just<JEXPlayerError>(Value());
}

std::optional<std::vector<restkit::Video>> JEXPlayerContentProviderProtocol::sortedBy(
    const std::vector<restkit::Video>& videos, const std::string& houseNumber) {
    const std::string wanted = contentProviderLower(houseNumber);
    for (std::size_t k = 0; k < videos.size(); ++k) {
        const auto hn = videos[k].houseNumber();
        if (!hn || contentProviderLower(*hn) != wanted) continue;
        std::vector<restkit::Video> rotated(videos.begin() + static_cast<std::ptrdiff_t>(k), videos.end());
        rotated.insert(rotated.end(), videos.begin(), videos.begin() + static_cast<std::ptrdiff_t>(k));
        return rotated;
    }
    return std::nullopt;
}

JEXPlayerPlaylistModel JEXPlayerContentProviderProtocol::model(const restkit::MixedCollection& collection,
                                                               const std::string& houseNumber) {
    std::vector<restkit::Video> videos;
    for (const auto& item : collection.items()) {
        if (auto video = std::dynamic_pointer_cast<const restkit::Video>(item)) videos.push_back(*video);
    }
    JEXPlayerPlaylistModel out{collection.title,
                               collection.collectionId,
                               collection.description,
                               collection.collectionDisplayDurationAccessible,
                               {}};
    if (auto sorted = sortedBy(videos, houseNumber)) out.sortedItems = std::move(*sorted);
    return out;
}

}  // namespace orvio

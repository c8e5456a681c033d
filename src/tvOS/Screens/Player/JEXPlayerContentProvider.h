#pragma once
// What the player loads before it can start, as single-result publishers: the stream token with the video record
// (both requests at once), the playlist collection it plays from, and now/next for a live stream. The coordinator
// owns a default provider; tests may give another.
//
// None of these publishers moves to the main queue: values and failures arrive on the thread of the request that
// completed last, and subscribers hop to the main queue themselves.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Error.h"
#include "rest-kit/Core/Context.h"
#include "rest-kit/orvio/NowNext/NowNext.h"
#include "rest-kit/orvio/Video/Video.h"
#include "rx/Publisher.h"
#include "shared/Crypto/OrvioAuth.h"
#include "shared/Player/JEXPlayerError.h"
#include "shared/Player/JEXPlayerTokenAndVideoLoader.h"
#include "tvOS/Screens/Player/JEXPlayerPlaylistModel.h"

namespace restkit {
class MixedCollection;
}

namespace orvio {

class JEXPlayerContentProviderProtocol {
public:
    virtual ~JEXPlayerContentProviderProtocol() = default;

    /// Now/next of the house number (sent upper-cased), at the seek time when one is given. A request that cannot
    /// be built fails at once with JEXPlayerError::viewModelCouldNotLoad (as a general error); load failures pass
    /// through unchanged. The default never answers none.
    virtual std::optional<rx::Publisher<restkit::NowNext, foundation::ErrorPtr>> loadNowNextInfo(
        const std::string& houseNumber, std::optional<std::int64_t> seekTime, const restkit::Context& context) const;

    /// The token and the video record of the house number, both requested at once (JEXPlayerTokenAndVideoLoader).
    virtual rx::Publisher<JEXPlayerTokenAndVideo, JEXPlayerError> fetchAuthTokenAndVideo(
        std::shared_ptr<const OrvioAuth> orvioAuth, double serverOffset, const std::string& secret,
        std::shared_ptr<const restkit::Context> context, const std::string& houseNumber) const;

    /// The playlist collection, rotated to start at the house number. A held model with the same collection id
    /// (two absent ids count as equal) comes back at once without a request; no id gives the absent model.
    virtual rx::Publisher<std::optional<JEXPlayerPlaylistModel>, JEXPlayerError> playlistCollectionPublisher(
        std::shared_ptr<const restkit::Context> context, const std::optional<std::string>& collectionId,
        const std::string& houseNumber, const std::optional<JEXPlayerPlaylistModel>& playlistModel) const;

    /// The list rotated to begin at the first video whose house number equals `houseNumber` (any case); none when
    /// no video matches.
    static std::optional<std::vector<restkit::Video>> sortedBy(const std::vector<restkit::Video>& videos,
                                                               const std::string& houseNumber);
    /// The model of a loaded collection: its fields, and its videos (shows and series dropped) rotated to begin at
    /// the house number; no videos when the house number is not in it.
    static JEXPlayerPlaylistModel model(const restkit::MixedCollection& collection, const std::string& houseNumber);
};

/// The provider with the default loads.
class JEXPlayerDefaultContentProvider : public JEXPlayerContentProviderProtocol {};

}  // namespace orvio

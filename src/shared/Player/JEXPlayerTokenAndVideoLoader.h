#pragma once
// The stream token and the video record of a house number, loaded together: what the player needs before it can
// build its stream URLs, and what the home hero previews need for theirs. Single-result publishers that do not
// move to the main queue: values and failures arrive on the thread of the request that completed last.
#include <memory>
#include <string>

#include "rest-kit/Core/Context.h"
#include "rest-kit/orvio/Video/Video.h"
#include "rx/Publisher.h"
#include "shared/Crypto/OrvioAuth.h"
#include "shared/Player/JEXPlayerError.h"

namespace orvio {

struct JEXPlayerTokenAndVideo {
    std::string token;
    restkit::Video video;
};

class JEXPlayerTokenAndVideoLoader {
public:
    /// Both requests at once: one pair, or the first failure (authenticationError for the token,
    /// viewModelCouldNotLoad for the video).
    static rx::Publisher<JEXPlayerTokenAndVideo, JEXPlayerError> fetchAuthTokenAndVideo(
        std::shared_ptr<const OrvioAuth> orvioAuth, double serverOffset, const std::string& secret,
        std::shared_ptr<const restkit::Context> context, const std::string& houseNumber);

    /// The token alone, requested at each subscription: an empty or absent body is "Error retrieving video id\n "
    /// and the house number; a failed request "unable to retrieving token -: " and the error's description.
    static rx::Publisher<std::string, JEXPlayerError> fetchToken(std::shared_ptr<const OrvioAuth> orvioAuth,
                                                                 double serverOffset, const std::string& secret,
                                                                 std::shared_ptr<const restkit::Context> context,
                                                                 const std::string& houseNumber);
    /// The video record; every failure is viewModelCouldNotLoad.
    static rx::Publisher<restkit::Video, JEXPlayerError> videoPlaylistPublisher(
        std::shared_ptr<const restkit::Context> context, const std::string& houseNumber);
};

}  // namespace orvio

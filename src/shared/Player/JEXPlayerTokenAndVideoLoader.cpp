/*
 * Loads a stream token and a video record and joins them into one result. The token comes from a
 * callback interface that is wrapped as a publisher, and the video from the catalogue endpoint.
 * Both turn their failures into JEXPlayerError, so the combined publisher has a single error type.
 */
#include "shared/Player/JEXPlayerTokenAndVideoLoader.h"

#include "rest-kit/orvio/Endpoints/EndpointTable.h"
#include "rx/Future.h"
#include "rx/Sources.h"

namespace orvio {

rx::Publisher<std::string, JEXPlayerError> JEXPlayerTokenAndVideoLoader::fetchToken(
    std::shared_ptr<const OrvioAuth> orvioAuth, double serverOffset, const std::string& secret,
    std::shared_ptr<const restkit::Context> context, const std::string& houseNumber) {
    // Everything is captured by value because a subscription may come after the caller's arguments
    // are gone. Deferring the work gives each subscription its own token request.
    return rx::Deferred([orvioAuth, serverOffset, secret, context, houseNumber] {
        return rx::Future<std::string, JEXPlayerError>([&](rx::Promise<std::string, JEXPlayerError> promise) {
            const std::string baseUrl = context->baseURL().absoluteString();
            orvioAuth->authTokenForHouseNumber(
                houseNumber, secret, baseUrl, serverOffset,
                [promise, houseNumber](const std::optional<std::string>& text) {
                    // A reply without text counts as a failure even though the request itself
                    // succeeded. The return below keeps the absent text from being dereferenced.
                    if (!text || text->empty()) {
                        promise(core::fail(
                            JEXPlayerError::authenticationError("Error retrieving video id\n " + houseNumber)));
                        return;
                    }
                    promise(*text);
                },
                [promise](const foundation::ErrorPtr& error) {
                    // The error pointer may be null; the message then consists of the prefix
                    // alone.
                    promise(core::fail(JEXPlayerError::authenticationError(
                        "unable to retrieving token -: " + (error ? error->localizedDescription() : std::string()))));
                });
        });
    });
}

rx::Publisher<restkit::Video, JEXPlayerError> JEXPlayerTokenAndVideoLoader::videoPlaylistPublisher(
    std::shared_ptr<const restkit::Context> context, const std::string& houseNumber) {
    auto resource = restkit::Endpoint::video(houseNumber, *context);
    // When no resource can be built for the house number, the failure is delivered through the
    // publisher, so callers have one path to handle.
    if (!resource) return rx::Fail<restkit::Video>(JEXPlayerError::viewModelCouldNotLoad());
    // The cause is dropped here, so subscribers can't tell a network failure from an unreadable
    // reply.
    return resource->resourceLoader().mapError(
        [](const foundation::ErrorPtr&) { return JEXPlayerError::viewModelCouldNotLoad(); });
}

rx::Publisher<JEXPlayerTokenAndVideo, JEXPlayerError> JEXPlayerTokenAndVideoLoader::fetchAuthTokenAndVideo(
    std::shared_ptr<const OrvioAuth> orvioAuth, double serverOffset, const std::string& secret,
    std::shared_ptr<const restkit::Context> context, const std::string& houseNumber) {
    // The context is copied, not moved, because the video request below needs it too.
    auto token = fetchToken(std::move(orvioAuth), serverOffset, secret, context, houseNumber);
    auto video = videoPlaylistPublisher(context, houseNumber);
    // zip emits only once both values are there, so a token without its video never reaches the
    // subscriber.
    return token.zip(video).map([](const std::tuple<std::string, restkit::Video>& pair) {
        return JEXPlayerTokenAndVideo{std::get<0>(pair), std::get<1>(pair)};
    });
}

}  // namespace orvio

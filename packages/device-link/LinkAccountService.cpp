/*
 * Links, checks, unlinks and records consent for this device, keeping the link state in a
 * key-value store instead of in the object. Each request method builds a resource from the stored
 * device ID and loads it, and the callback turns the answer into a completion. A successful status
 * check, a 404 to one, and a successful unlink write the store; other outcomes leave it alone. The
 * write comes before the completion, so a caller that reads linkState() from its callback sees the
 * new state.
 */
#include "device-link/LinkAccountService.h"

#include "device-link/LinkAccountResource.h"
#include "device-link/StoredLink.h"
#include "foundation/ProcessInfo.h"
#include "rest-kit/Core/NetworkError.h"

namespace devicelink {

namespace {

/// A request that cannot be formed (only a custom base URL can cause it) still completes, once, with a failure:
/// a caller waiting for the answer must not wait forever.
restkit::LoaderError unformedRequest() {
    return restkit::LoaderError::serverError(restkit::NetworkError::make(
        restkit::NetworkError::InternalSDKError{"The login API request could not be formed from its base URL"}));
}

}  // namespace

// A null store selects the standard one here. The other constructor keeps what it is given, and
// the methods dereference both pointers, so neither may be null there.
LinkAccountService::LinkAccountService(const Environment& environment, const std::string& apiKey,
                                       const std::optional<std::string>& userAgent,
                                       std::shared_ptr<foundation::KeyValueStore> userDefaults)
    : LinkAccountService(std::make_shared<LinkAccountRESTContext>(environment.restContext(apiKey, userAgent)),
                         userDefaults ? std::move(userDefaults) : foundation::KeyValueStore::standard()) {}

LinkAccountService::LinkAccountService(std::shared_ptr<const restkit::Context> context,
                                       std::shared_ptr<foundation::KeyValueStore> userDefaults)
    : restContext_(std::move(context)), userDefaults_(std::move(userDefaults)) {}

LinkState LinkAccountService::linkState() const {
    return devicelink::linkState(*userDefaults_);
}

void LinkAccountService::getLinkAccountCode(Product product, LinkCompletion<LinkAccountCode> completion) const {
    const std::string deviceName = foundation::ProcessInfo::processInfo()->deviceName();
    auto resource =
        LinkAccountResource::linkAccountCode(deviceUUID(*userDefaults_), deviceName, id(product), *restContext_);
    if (!resource) {
        // Completes on the caller's own thread before this method returns, unlike an answer from
        // load(). Callers must not hold a lock that their completion also takes.
        completion(core::fail(unformedRequest()));
        return;
    }
    resource->load([completion](const LinkResult<LinkAccountCode>& result) { completion(result); });
}

void LinkAccountService::checkState(Product product, LinkCompletion<LinkState> completion) const {
    auto resource = LinkAccountResource::validateLinkAccount(deviceUUID(*userDefaults_), id(product), *restContext_);
    if (!resource) {
        completion(core::fail(unformedRequest()));
        return;
    }
    // The callback captures the store, not this, so the service object may be destroyed while the
    // request is still running.
    auto store = userDefaults_;
    resource->load([store, completion](const LinkResult<LinkedAccountDetail>& result) {
        if (result) {
            LinkState state = LinkState::linked(*result);
            setLinkState(*store, state);
            // A 404 is an answer, not a failure: the device is not linked, so the store is updated
            // and the caller gets a success.
            completion(state);
        } else if (result.error().is404Error()) {
            setLinkState(*store, LinkState::notLinked());
            completion(LinkState::notLinked());
        } else {
            // A time-out or a 500 says nothing about the link, so the stored state stays as it
            // was.
            completion(core::fail(result.error()));
        }
    });
}

void LinkAccountService::unlinkAccount(Product product, LinkCompletion<core::Void> completion) const {
    // Kept as a named local because detail is a pointer obtained from it and is read again when
    // the request is built.
    const LinkState state = linkState();
    const LinkedAccountDetail* detail = state.linkedAccountDetail();
    // With no link there is no UID to send, so the call succeeds at once without a request;
    // calling unlink twice in a row is therefore harmless.
    if (detail == nullptr) {
        completion(core::Void{});
        return;
    }
    auto resource =
        LinkAccountResource::unlinkAccount(deviceUUID(*userDefaults_), detail->UID, id(product), *restContext_);
    if (!resource) {
        completion(core::fail(unformedRequest()));
        return;
    }
    auto store = userDefaults_;
    resource->load([store, completion](const LinkResult<UnlinkAccountSuccess>& result) {
        // The link stays stored on failure, so a later attempt still has the UID it needs.
        if (!result) {
            completion(core::fail(result.error()));
            return;
        }
        setLinkState(*store, LinkState::notLinked());
        completion(core::Void{});
    });
}

// Neither reads nor changes the link state, so it sends the request even when the store says "not
// linked". The decoded answer is dropped, and the caller learns just success or failure.
void LinkAccountService::markAsConsented(Product product, LinkCompletion<core::Void> completion) const {
    auto resource = LinkAccountResource::markAsConsented(deviceUUID(*userDefaults_), id(product), *restContext_);
    if (!resource) {
        completion(core::fail(unformedRequest()));
        return;
    }
    resource->load([completion](const LinkResult<UnlinkAccountSuccess>& result) {
        if (!result) {
            completion(core::fail(result.error()));
            return;
        }
        completion(core::Void{});
    });
}

}  // namespace devicelink

#pragma once
// Device linking as the account-link manager sees it. Operations return at once and report through one
// completion: on the service client's callback thread for requests that were sent (never the main queue), on the
// calling thread for an unlink while not linked.
#include <functional>

#include "core/Result.h"
#include "device-link/LinkAccountCode.h"
#include "device-link/LinkState.h"
#include "device-link/Product.h"
#include "rest-kit/Core/LoaderError.h"

namespace devicelink {

template <class T>
using LinkResult = core::Result<T, restkit::LoaderError>;
template <class T>
using LinkCompletion = std::function<void(const LinkResult<T>&)>;

class LinkAccountServiceProtocol {
public:
    virtual ~LinkAccountServiceProtocol() = default;

    /// The stored link state, read afresh.
    virtual LinkState linkState() const = 0;
    /// A new link code; the stored state is not touched.
    virtual void getLinkAccountCode(Product product, LinkCompletion<LinkAccountCode> completion) const = 0;
    /// Asks whether the device is linked and stores the answer: linked with the detail, or not linked for a 404.
    /// Other failures leave the stored state as it was.
    virtual void checkState(Product product, LinkCompletion<LinkState> completion) const = 0;
    /// Unlinks the linked account and stores not linked; while not linked, succeeds at once and sends nothing.
    virtual void unlinkAccount(Product product, LinkCompletion<core::Void> completion) const = 0;
    /// Records renewed consent; the stored detail changes only with the next status check.
    virtual void markAsConsented(Product product, LinkCompletion<core::Void> completion) const = 0;
};

}  // namespace devicelink

#pragma once
// A service bound to one prepared request: a completion-handler form and two publisher forms.
#include <functional>

#include "core/Result.h"
#include "foundation/Data.h"
#include "foundation/Error.h"
#include "net/Session.h"
#include "rx/Publisher.h"

namespace restkit {

using FetchResult = core::Result<foundation::Data, foundation::ErrorPtr>;
using FetchCompletion = std::function<void(const FetchResult&)>;

class Serviceable {
public:
    virtual ~Serviceable() = default;

    /// Sends the request; the completion runs once with the body or the failure.
    virtual void fetch(FetchCompletion completion) = 0;
    /// The body of one answer per subscription.
    virtual rx::Publisher<foundation::Data, foundation::ErrorPtr> fetch() = 0;
    /// The body and the response of one answer per subscription.
    virtual rx::Publisher<net::DataTaskOutput, foundation::ErrorPtr> fetchWithURLResponse() = 0;
};

}  // namespace restkit

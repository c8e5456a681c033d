#pragma once
// Something that can ask whether the device is still linked, and store the answer.
#include <functional>

#include "device-link/LinkAccountServiceProtocol.h"

namespace orvio {

class LinkedAccountCheckable {
public:
    using CheckCompletion = std::function<void(const devicelink::LinkResult<devicelink::LinkState>&)>;
    virtual ~LinkedAccountCheckable() = default;
    virtual void checkLinkedAccount(CheckCompletion completion) = 0;
};

}  // namespace orvio

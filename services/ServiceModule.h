#pragma once
// One remote service the stand-in answers for: it owns one or more path prefixes and answers the requests under
// them. Modules are registered in ServiceRegistry.cpp; the server routes by the longest matching prefix.
#include <optional>
#include <string>
#include <vector>

#include "services/Exchange.h"

namespace orvio::services {

class ServiceModule {
public:
    virtual ~ServiceModule() = default;
    /// Path prefixes this module answers ("/catalogue"), without trailing "/".
    virtual std::vector<std::string> prefixes() const = 0;
    /// Answers a request under one of the prefixes; `rest` holds the decoded segments after the prefix.
    /// nullopt: nothing here (the server answers 404).
    virtual std::optional<Response> handle(const Request& request, const std::vector<std::string>& rest) = 0;
    /// Back to the fixtures' state (control reset).
    virtual void reset() {}
};

}  // namespace orvio::services

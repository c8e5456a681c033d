/*
 * Holds the process-wide Backend in one slot, which SearchClient::make reads on each call, so an
 * override affects clients made while it is in place.
 */
#include "hostedsearch/Backend.h"

#include "hostedsearch/RestBackend.h"

namespace hostedsearch {

namespace {

std::shared_ptr<Backend> makeDefault() {
    return RestBackend::make(Configuration{});
}

core::SingletonSlot<Backend>& backendSlot() {
    // Built on the first call, so it does not depend on the order of static initialisation.
    static core::SingletonSlot<Backend> instance(&makeDefault);
    return instance;
}

}  // namespace

std::shared_ptr<Backend> Backend::shared() {
    return backendSlot().get();
}

core::ScopedOverride<Backend> Backend::overrideSharedForTest(std::shared_ptr<Backend> backend) {
    return core::ScopedOverride<Backend>(backendSlot(), std::move(backend));
}

std::shared_ptr<SearchClient> SearchClient::make(const std::string& appId, const std::string& apiKey) {
    return Backend::shared()->makeClient(appId, apiKey);
}

}  // namespace hostedsearch

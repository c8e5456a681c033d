/*
 * Keeps the process's backend in one slot that lookup, installation, test overrides and client
 * creation all share.
 */
#include "hostedsearch/Backend.h"

#include "hostedsearch/RestBackend.h"

namespace hostedsearch {

namespace {

std::shared_ptr<Backend> makeDefault() {
    return RestBackend::make(Configuration{});
}

core::SingletonSlot<Backend>& slot() {
    // Built on first use, so callers need not care about static initialization order.
    static core::SingletonSlot<Backend> instance(&makeDefault);
    return instance;
}

}  // namespace

std::shared_ptr<Backend> Backend::shared() {
    return slot().get();
}

std::shared_ptr<Backend> Backend::install(std::shared_ptr<Backend> backend) {
    return slot().exchange(std::move(backend));
}

core::ScopedOverride<Backend> Backend::overrideSharedForTest(std::shared_ptr<Backend> backend) {
    return core::ScopedOverride<Backend>(slot(), std::move(backend));
}

std::shared_ptr<SearchClient> SearchClient::make(const std::string& appId, const std::string& apiKey) {
    // Looks the backend up on each call, so a newly installed one takes effect at once.
    return Backend::shared()->makeClient(appId, apiKey);
}

}  // namespace hostedsearch

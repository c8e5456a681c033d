/*
 * Keeps a process-wide table of insights instances by application id and builds the click events
 * they send. registerApp gets an instance from the installed backend and stores it, and both
 * shared lookups read the same table under its mutex. Building an event is common to all
 * transports; the virtual send is where a subclass takes over.
 */
#include "hostedsearch/Insights.h"

#include <map>
#include <mutex>

#include "dispatch/Clock.h"
#include "foundation/Text.h"
#include "foundation/UUID.h"
#include "hostedsearch/Backend.h"

namespace hostedsearch {

namespace {

struct Registry {
    std::mutex mutex;
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, std::shared_ptr<Insights>, std::less<>> byAppId;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

// The anonymous token is made once here, so events of one instance share it. An empty string
// counts as a given token and is kept.
Insights::Insights(std::string appId, std::optional<std::string> userToken)
    : appId_(std::move(appId)),
      userToken_(userToken ? std::move(*userToken)
                           : "anonymous-" + foundation::text::lowercased(foundation::UUID::random().text())) {}

std::shared_ptr<Insights> Insights::registerApp(const std::string& appId, const std::string& apiKey,
                                                std::optional<std::string> userToken) {
    // The backend is called before the lock is taken, so its code does not run under the registry
    // mutex.
    auto instance = Backend::shared()->makeInsights(appId, apiKey, std::move(userToken));
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.byAppId[appId] = instance;
    return instance;
}

std::shared_ptr<Insights> Insights::shared() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // With no id registered, or with two, there is no single answer and the caller gets null.
    if (r.byAppId.size() != 1) return nullptr;
    return r.byAppId.begin()->second;
}

std::shared_ptr<Insights> Insights::shared(std::string_view appId) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.byAppId.find(appId);
    return it == r.byAppId.end() ? nullptr : it->second;
}

void Insights::resetForTesting() {
    auto& r = registry();
    // Takes over the instances so that they are released after the lock is gone; a destructor that
    // reached the registry would otherwise block on its mutex.
    std::map<std::string, std::shared_ptr<Insights>, std::less<>> old;
    {
        std::lock_guard lock(r.mutex);
        old.swap(r.byAppId);
    }
}

void Insights::clickedObjectIDsAfterSearch(const std::string& eventName, const std::string& indexName,
                                           std::vector<std::string> objectIds, std::vector<std::int64_t> positions,
                                           const std::string& queryId, std::optional<std::string> userToken) {
    ClickEvent event;
    event.appId = appId_;
    event.eventName = eventName;
    event.indexName = indexName;
    event.objectIds = std::move(objectIds);
    event.positions = std::move(positions);
    event.queryId = queryId;
    // A token passed in applies to this event only; the instance keeps its own.
    event.userToken = userToken ? std::move(*userToken) : userToken_;
    // Seconds become whole milliseconds with the fraction cut off: 12.3456 gives 12345.
    event.timestampMs = static_cast<std::int64_t>(dispatch::now().timeIntervalSince1970() * 1000.0);
    send(std::move(event));
}

}  // namespace hostedsearch
